#pragma once

#include <QString>

#include <cstdint>

// A register file seen without knowing its architecture (expressions, register windows).
class TargetRegisterInterface
{
public:
    virtual ~TargetRegisterInterface() = default;
    virtual int registerCount() const = 0;
    virtual QString registerName(int n) const = 0;
    virtual int registerNumber(const QString &name) const = 0;
    virtual int registerSize(int n) const = 0;
    virtual std::uint32_t registerValue(int n) const = 0;
    virtual void setRegisterValue(int n, std::uint32_t value) = 0;
    virtual int pcRegisterNumber() const = 0;
    virtual std::uint32_t pc() const = 0;
    virtual std::uint32_t sp() const = 0;
    virtual void setPc(std::uint32_t value) = 0;
};
