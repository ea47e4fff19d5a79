#pragma once
// The printf and scanf engines of the target I/O server. Arguments come from target memory and
// scanned values go back there through TargetIOArguments; the engines never call the host's own
// formatting functions.

#include <QByteArray>

#include <cstdint>
#include <functional>

// Where the engines take their arguments from and store their results, in the order of the
// argument list of one request.
class TargetIOArguments
{
public:
    virtual ~TargetIOArguments() = default;
    virtual std::int64_t readInt() = 0;      // one target word, sign-extended
    virtual std::int64_t readLong() = 0;     // 4 bytes, sign-extended
    virtual std::int64_t readLongLong() = 0; // 8 bytes
    virtual double readDouble() = 0;         // 8 bytes, or a 4-byte float widened
    virtual std::uint64_t readWord() = 0;    // a target word, unsigned (pointers)
    virtual QByteArray readText() = 0;       // a pointer and the text it points to
    // Stores value through a target pointer; bytes is 1, 2, 4 or 8, or 0 for one target word.
    virtual void store(std::uint64_t address, int bytes, std::uint64_t value) = 0;
    // Bits of an int: what unsigned conversions without a length keep.
    virtual int intBits() const { return 32; }
};

// Characters produced by the printf engine: to a callback, or to a buffer that keeps at most
// size - 1 of them and a terminating zero. count counts every character, also those that did not fit.
struct TargetIOSink
{
    std::function<void(char)> put; // callback sink when set
    char *buffer = nullptr;
    std::int64_t size = 0;
    std::int64_t count = 0;

    void putChar(char c);
    // The same for n characters; a buffer that is full only counts them, so a huge width or
    // precision costs what is kept.
    void putRepeated(char c, std::int64_t n);
    void putText(const char *text, std::size_t n);
};

// Characters read by the scanf engine: from a zero-terminated text, or from callbacks.
struct TargetIOSource
{
    const char *text = nullptr;     // text source when set
    std::function<int()> get;       // next character or -1
    std::function<void(int)> unget; // pushes a character back
    std::int64_t consumed = 0;

    int next();
    void pushBack(int c);
};

// Characters produced, or -1 when the format ends right after a "%". A buffer sink receives its
// terminating zero at the end.
int targetIOPrintf(TargetIOSink &sink, const char *format, TargetIOArguments &arguments);
// Conversions assigned; -1 when the input ends before the first assignment. rangeError is set when a
// floating-point result is not finite.
int targetIOScanf(TargetIOSource &source, const char *format, TargetIOArguments &arguments,
                  bool *rangeError = nullptr);
