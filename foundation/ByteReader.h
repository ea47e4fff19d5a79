#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Byte order of a binary format.
enum class ByteOrder { Little, Big };

// LEB128 numbers over raw bytes: at most ten bytes, advancing p past what was read.
enum class Leb128Result { Read, Truncated, TooLong };

inline Leb128Result decodeUleb128(const std::uint8_t *&p, const std::uint8_t *end, std::uint64_t &out)
{
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (int i = 0; i < 10; ++i) {
        if (p >= end)
            return Leb128Result::Truncated;
        const std::uint8_t b = *p++;
        if (shift < 64)
            value |= std::uint64_t(b & 0x7f) << shift;
        shift += 7;
        if (!(b & 0x80)) {
            out = value;
            return Leb128Result::Read;
        }
    }
    return Leb128Result::TooLong;
}

inline Leb128Result decodeSleb128(const std::uint8_t *&p, const std::uint8_t *end, std::uint64_t &out)
{
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (int i = 0; i < 10; ++i) {
        if (p >= end)
            return Leb128Result::Truncated;
        const std::uint8_t b = *p++;
        if (shift < 64)
            value |= std::uint64_t(b & 0x7f) << shift;
        shift += 7;
        if (!(b & 0x80)) {
            if (shift < 64 && (b & 0x40))
                value |= ~std::uint64_t(0) << shift;
            out = value;
            return Leb128Result::Read;
        }
    }
    return Leb128Result::TooLong;
}

// A bounded reader over bytes that come from outside (files, targets, packets). It knows its span and
// its byte order; every read checks the remaining length. A read past the end, a bad seek or a bad
// encoding sets a sticky failure: later reads return zero (or empty) and do not move, so a caller reads
// a whole record and checks ok() once. The reader never owns the bytes.
class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const void *data, std::size_t size, ByteOrder order = ByteOrder::Little)
        : m_data(static_cast<const std::uint8_t *>(data)), m_size(data ? size : 0), m_order(order) {}
    explicit ByteReader(const std::vector<std::uint8_t> &bytes, ByteOrder order = ByteOrder::Little)
        : ByteReader(bytes.data(), bytes.size(), order) {}
    explicit ByteReader(std::string_view bytes, ByteOrder order = ByteOrder::Little)
        : ByteReader(bytes.data(), bytes.size(), order) {}

    // --- State ---
    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t offset() const { return m_offset; }
    std::size_t remaining() const { return m_size - m_offset; }
    bool atEnd() const { return m_offset >= m_size; }
    bool has(std::size_t n) const { return !m_failed && n <= m_size - m_offset; }

    ByteOrder byteOrder() const { return m_order; }
    void setByteOrder(ByteOrder order) { m_order = order; }
    bool bigEndian() const { return m_order == ByteOrder::Big; }

    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    // Offset at which the first failure happened (meaningful only when failed()).
    std::size_t errorOffset() const { return m_errorOffset; }
    // Short English description of the first failure, for diagnostics; callers report their own texts.
    const char *errorText() const { return m_errorText; }
    void clearError() { m_failed = false; m_errorText = ""; m_errorOffset = 0; }
    // Marks the reader failed from outside (a field read well but holds a value the format forbids).
    void fail(const char *why = "invalid value") { setFailed(why); }

    // --- Position ---
    // Moving to size() is allowed (an empty rest); beyond it fails.
    bool seek(std::size_t offset)
    {
        if (m_failed)
            return false;
        if (offset > m_size)
            return setFailed("offset beyond end");
        m_offset = offset;
        return true;
    }
    bool skip(std::size_t n)
    {
        if (!need(n))
            return false;
        m_offset += n;
        return true;
    }
    // Advances to the next multiple of `alignment` (a power of two or any positive number).
    bool align(std::size_t alignment)
    {
        if (alignment <= 1 || m_failed)
            return !m_failed;
        std::size_t rest = m_offset % alignment;
        return rest == 0 || skip(alignment - rest);
    }

    // A reader over [offset, offset + length) of this span, same byte order, position 0. If the range
    // does not fit, the returned reader is failed and empty (this reader is left untouched).
    ByteReader sub(std::size_t offset, std::size_t length) const
    {
        ByteReader r;
        r.m_order = m_order;
        if (!rangeOk(offset, length)) {
            r.setFailed("range beyond end");
            r.m_errorOffset = offset;
            return r;
        }
        r.m_data = m_data + offset;
        r.m_size = length;
        return r;
    }
    // Reads `length` bytes from the current position as a sub-reader and moves past them.
    ByteReader take(std::size_t length)
    {
        ByteReader r = sub(m_offset, length);
        if (!need(length)) {
            r.setFailed("range beyond end");
            return r;
        }
        m_offset += length;
        return r;
    }
    // True when [offset, offset + length) lies inside the span (overflow-safe).
    bool rangeOk(std::size_t offset, std::size_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    // --- Fixed-size reads ---
    std::uint8_t u8()
    {
        if (!need(1))
            return 0;
        return m_data[m_offset++];
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(readUnsigned(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(readUnsigned(4)); }
    std::uint64_t u64() { return readUnsigned(8); }
    std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t s64() { return static_cast<std::int64_t>(u64()); }
    // An unsigned value of 1 to 8 bytes in the reader's byte order (sizes outside fail).
    std::uint64_t unsignedOfSize(std::size_t bytes)
    {
        if (bytes < 1 || bytes > 8) {
            setFailed("bad field size");
            return 0;
        }
        return readUnsigned(bytes);
    }
    // The same, sign-extended from its width.
    std::int64_t signedOfSize(std::size_t bytes)
    {
        std::uint64_t v = unsignedOfSize(bytes);
        if (m_failed)
            return 0;
        if (bytes < 8) {
            std::uint64_t sign = std::uint64_t(1) << (bytes * 8 - 1);
            v = (v ^ sign) - sign;
        }
        return static_cast<std::int64_t>(v);
    }

    // Reads without moving; fails like a read when the bytes are not there.
    std::uint8_t peekU8()
    {
        if (!need(1))
            return 0;
        return m_data[m_offset];
    }

    // --- Variable-length reads ---
    // LEB128 numbers; an encoding longer than 10 bytes or running off the end fails.
    std::uint64_t uleb128() { return leb128(decodeUleb128); }
    std::int64_t sleb128() { return static_cast<std::int64_t>(leb128(decodeSleb128)); }

    // A zero-terminated string; the terminator is consumed. No terminator before the end fails.
    std::string_view cstring()
    {
        if (m_failed)
            return {};
        const void *nul = std::memchr(m_data + m_offset, 0, m_size - m_offset);
        if (!nul) {
            setFailed("unterminated string");
            return {};
        }
        std::size_t len = static_cast<const std::uint8_t *>(nul) - (m_data + m_offset);
        std::string_view s(reinterpret_cast<const char *>(m_data + m_offset), len);
        m_offset += len + 1;
        return s;
    }
    // A zero-terminated string at `offset` of this span (a string table lookup); does not move.
    // Returns false (without failing the reader) when the offset or the terminator is missing.
    bool cstringAt(std::size_t offset, std::string_view &out) const
    {
        if (offset >= m_size)
            return false;
        const void *nul = std::memchr(m_data + offset, 0, m_size - offset);
        if (!nul)
            return false;
        out = std::string_view(reinterpret_cast<const char *>(m_data + offset),
                               static_cast<const std::uint8_t *>(nul) - (m_data + offset));
        return true;
    }

    // `n` raw bytes: a pointer into the span (nullptr on failure) and the position moves past them.
    const std::uint8_t *bytes(std::size_t n)
    {
        if (!need(n))
            return nullptr;
        const std::uint8_t *p = m_data + m_offset;
        m_offset += n;
        return p;
    }
    // Copies `n` bytes into `out`; on failure `out` is zero-filled.
    bool copy(void *out, std::size_t n)
    {
        const std::uint8_t *p = bytes(n);
        if (!p) {
            if (n)
                std::memset(out, 0, n);
            return false;
        }
        if (n)
            std::memcpy(out, p, n);
        return true;
    }
    std::string_view stringOfSize(std::size_t n)
    {
        const std::uint8_t *p = bytes(n);
        return p ? std::string_view(reinterpret_cast<const char *>(p), n) : std::string_view();
    }

private:
    std::uint64_t leb128(Leb128Result (*decode)(const std::uint8_t *&, const std::uint8_t *, std::uint64_t &))
    {
        if (m_failed)
            return 0;
        const std::uint8_t *p = m_data + m_offset;
        std::uint64_t value = 0;
        const Leb128Result result = decode(p, m_data + m_size, value);
        m_offset = static_cast<std::size_t>(p - m_data);
        if (result == Leb128Result::Read)
            return value;
        if (result == Leb128Result::Truncated)
            need(1);
        else
            setFailed("LEB128 number too long");
        return 0;
    }
    bool need(std::size_t n)
    {
        if (m_failed)
            return false;
        if (n > m_size - m_offset)
            return setFailed("read beyond end");
        return true;
    }
    bool setFailed(const char *why)
    {
        if (!m_failed) {
            m_failed = true;
            m_errorText = why;
            m_errorOffset = m_offset;
        }
        return false;
    }
    std::uint64_t readUnsigned(std::size_t n)
    {
        if (!need(n))
            return 0;
        const std::uint8_t *p = m_data + m_offset;
        std::uint64_t v = 0;
        if (m_order == ByteOrder::Little) {
            for (std::size_t i = n; i-- > 0;)
                v = (v << 8) | p[i];
        } else {
            for (std::size_t i = 0; i < n; ++i)
                v = (v << 8) | p[i];
        }
        m_offset += n;
        return v;
    }

    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
    ByteOrder m_order = ByteOrder::Little;
    bool m_failed = false;
    std::size_t m_errorOffset = 0;
    const char *m_errorText = "";
};
