#pragma once

#include <cstdint>

// The commands the FT2232 engine gives the chip's MPSSE, and the bits of their operands. TDI and TMS
// change on the falling edge of TCK and TDO is read on the rising one, least significant bit first;
// a length operand holds the count less one.
namespace mpsse {

// Shifts on TDI and TDO.
constexpr std::uint8_t ClockBytesOut = 0x19;   // length low, length high, the bytes; nothing read
constexpr std::uint8_t ClockBitsOut = 0x1B;    // length (1 to 8 bits), the byte; nothing read
constexpr std::uint8_t ClockBytesIn = 0x28;    // length low, length high; TDI left alone
constexpr std::uint8_t ClockBitsIn = 0x2A;     // length (1 to 8 bits); TDI left alone
constexpr std::uint8_t ClockBytesInOut = 0x39; // length low, length high, the bytes; as many read
constexpr std::uint8_t ClockBitsInOut = 0x3B;  // length (1 to 8 bits), the byte; one byte read

// Shifts on TMS: length (1 to 7 bits), then the byte whose low bits go out on TMS while its top
// bit (TMSByteTDI) holds TDI.
constexpr std::uint8_t ClockTMS = 0x4B;
constexpr std::uint8_t ClockTMSRead = 0x6B; // the same, reading TDO at each clock into one byte
constexpr std::uint8_t TMSByteTDI = 0x80;

// The pins and the clock.
constexpr std::uint8_t SetPinsLow = 0x80;      // value, direction of ADBUS
constexpr std::uint8_t SetPinsHigh = 0x82;     // value, direction of ACBUS
constexpr std::uint8_t SetClockDivisor = 0x86; // divisor low, divisor high: TCK is 6 MHz / (divisor + 1)

// The fixed JTAG pins of the low byte.
constexpr std::uint8_t PinTCK = 0x01;
constexpr std::uint8_t PinTDI = 0x02;
constexpr std::uint8_t PinTDO = 0x04;
constexpr std::uint8_t PinTMS = 0x08;

// The bit mode of the FTDI driver that turns the MPSSE on, with TCK, TDI and TMS driven.
constexpr std::uint8_t BitModeMPSSE = 0x02;
constexpr std::uint8_t BitModeOutputs = PinTCK | PinTDI | PinTMS;

} // namespace mpsse
