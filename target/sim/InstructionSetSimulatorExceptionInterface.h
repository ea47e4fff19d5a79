#pragma once

#include <cstdint>

// Thrown by a core after it has entered an exception (registers already updated); the step ends the
// instruction silently.
struct ExceptionRaised
{
};

// What the instruction handlers hand to the core: stopping, the synchronous exceptions and the
// interrupt query made before every fetch.
class InstructionSetSimulatorExceptionInterface
{
public:
    virtual ~InstructionSetSimulatorExceptionInterface() = default;

    virtual void halt() {}
    virtual void undefinedInstructionException() {}
    virtual void softwareInterruptException() {}
    // 0: none; otherwise the interrupt to take (the core says how to read it).
    virtual std::uint32_t queryInterrupt(std::uint32_t instructionCount)
    {
        (void)instructionCount;
        return 0;
    }
};
