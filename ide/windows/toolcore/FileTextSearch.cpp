#include "ide/windows/toolcore/FileTextSearch.h"

#include "ide/windows/toolcore/SearchControl.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t highBits = 0x8080808080808080ull;

qsizetype countNewlines(const char *data, qsizetype size)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += data[i] == '\n';
    return n;
}

qsizetype lineStartBefore(const char *data, qsizetype at)
{
    const void *nl = at > 0 ? memrchr(data, '\n', size_t(at)) : nullptr;
    return nl ? static_cast<const char *>(nl) - data + 1 : 0;
}

qsizetype lineEndFrom(const char *data, qsizetype from, qsizetype size)
{
    const void *nl = from < size ? memchr(data + from, '\n', size_t(size - from)) : nullptr;
    return nl ? static_cast<const char *>(nl) - data : size;
}

// What a matching line leaves before the file's encoding is known: its number and its bytes, cut
// so that they still decode to the longest text a result shows.
struct RawMatch
{
    qint64 line;
    QByteArray bytes;
};

QByteArray cutLine(const char *data, qsizetype size)
{
    return QByteArray(data, qMin<qsizetype>(size, FileTextSearch::maxTextLength * 4 + 1));
}

} // namespace

// A file read with plain system calls: a search opens thousands of them.
class FileTextSearch::OpenFile
{
public:
    OpenFile() = default;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile()
    {
        if (m_fd >= 0 && m_owned)
            ::close(m_fd);
    }

    // False unless the path names a regular file that could be opened.
    bool open(const QByteArray &path)
    {
        return adopt(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), true);
    }

    // The same for a descriptor opened elsewhere; owned, it is closed with this.
    bool adopt(int fd, bool owned)
    {
        m_fd = fd;
        m_owned = owned;
        if (m_fd < 0)
            return false;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        size = st.st_size;
        return true;
    }

    // Up to size bytes, fewer only at the end of the file (as its size was when opened, so that the
    // read that would find nothing more is not made); -1 on an error.
    qint64 read(char *data, qint64 count)
    {
        qint64 total = 0;
        while (total < count) {
            const ssize_t n = ::read(m_fd, data + total, size_t(count - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return total > 0 ? total : -1;
            if (n == 0)
                break;
            total += n;
            m_position += n;
            if (m_position >= size)
                break;
        }
        return total;
    }

    bool seek(qint64 position)
    {
        if (::lseek(m_fd, off_t(position), SEEK_SET) < 0)
            return false;
        m_position = position;
        return true;
    }

    qint64 size = 0;

private:
    int m_fd = -1;
    bool m_owned = false;
    qint64 m_position = 0;
};

void Utf8Validator::feed(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = p + size;
    while (m_valid && p < end) {
        if (m_pending == 0) {
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word & highBits)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned c = *p++;
            if (c < 0x80)
                continue;
            m_second = true;
            m_min = 0x80;
            m_max = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                m_pending = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_pending = 2;
                if (c == 0xE0)
                    m_min = 0xA0;
                else if (c == 0xED)
                    m_max = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                m_pending = 3;
                if (c == 0xF0)
                    m_min = 0x90;
                else if (c == 0xF4)
                    m_max = 0x8F;
            } else {
                m_valid = false;
            }
            continue;
        }
        const unsigned c = *p++;
        const unsigned low = m_second ? m_min : 0x80;
        const unsigned high = m_second ? m_max : 0xBF;
        if (c < low || c > high) {
            m_valid = false;
            break;
        }
        m_second = false;
        --m_pending;
    }
}

QString FileTextSearch::decodeLine(const char *data, qsizetype size, bool utf8)
{
    if (size > 0 && data[size - 1] == '\r')
        --size;
    return utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

QString FileTextSearch::lineText(const char *data, qsizetype size, bool utf8)
{
    QString text = decodeLine(data, size, utf8);
    if (text.size() > maxTextLength)
        text.truncate(maxTextLength);
    return text;
}

bool FileTextSearch::searchWholeText(const QString &text, QList<FileMatch> &matches, SearchControl *control) const
{
    const QRegularExpression &expression = m_search.textExpression();
    qsizetype pos = 0;
    qsizetype counted = 0;
    qint64 line = 1;
    while (pos <= text.size()) {
        const QRegularExpressionMatch m = expression.match(text, pos);
        if (!m.hasMatch())
            break;
        const qsizetype at = m.capturedStart(0);
        const qsizetype start = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        qsizetype stop = text.indexOf(QLatin1Char('\n'), at);
        if (stop < 0)
            stop = text.size();
        line += std::count(text.constData() + counted, text.constData() + start, QLatin1Char('\n'));
        counted = start;
        QString candidate = text.mid(start, stop - start);
        if (candidate.endsWith(QLatin1Char('\r')))
            candidate.chop(1);
        if (m_search.matches(candidate)) {
            if (candidate.size() > maxTextLength)
                candidate.truncate(maxTextLength);
            matches.append({line, candidate});
        }
        pos = stop + 1;
        if (control && !control->checkpoint())
            return false;
    }
    return true;
}

FileTextSearch::Status FileTextSearch::searchFile(const QString &path, QList<FileMatch> &matches,
                                                  SearchControl *control) const
{
    // Looked at before it is opened: opening a device can act on it.
    if (!QFileInfo(path).isFile())
        return NotOpened;
    return searchFile(QFileInfo(path), matches, control);
}

FileTextSearch::Status FileTextSearch::searchFile(const QFileInfo &info, QList<FileMatch> &matches,
                                                  SearchControl *control) const
{
    // Opened without waiting (a FIFO put in the file's place opens at once) and searched only when
    // the open file is a regular one; its size comes with that status.
    OpenFile file;
    if (!file.open(QFile::encodeName(info.filePath())))
        return NotOpened;
    return search(file, matches, control);
}

FileTextSearch::Status FileTextSearch::searchFile(int descriptor, QList<FileMatch> &matches,
                                                  SearchControl *control) const
{
    OpenFile file;
    if (!file.adopt(descriptor, false))
        return NotOpened;
    return search(file, matches, control);
}

namespace {

// The read buffer a search of many files reuses (small files then cost no allocation, large ones
// no fresh pages); taken while a file is searched, so a search within a search gets its own.
struct SpareBuffer
{
    explicit SpareBuffer(QByteArray &spare) : spare(spare), buffer(std::exchange(spare, QByteArray())) {}
    SpareBuffer(const SpareBuffer &) = delete;
    SpareBuffer &operator=(const SpareBuffer &) = delete;
    ~SpareBuffer()
    {
        // A buffer grown for a long line is let go.
        if (buffer.capacity() <= 2 * FileTextSearch::blockSize) {
            buffer.resize(0);
            spare = std::move(buffer);
        }
    }

    QByteArray &spare;
    QByteArray buffer;
};

} // namespace

FileTextSearch::Status FileTextSearch::search(OpenFile &file, QList<FileMatch> &matches, SearchControl *control) const
{
    const bool onBytes = m_search.matchesBytes();
    Utf8Validator validator;
    SpareBuffer spare(m_spare);
    QByteArray &buffer = spare.buffer;
    QList<RawMatch> raw;
    qint64 firstLine = 1;  // number of the line that starts the buffer
    bool firstBlock = true;
    bool decodeKnown = false;  // whether the decoding of the lines searched as text is settled
    bool utf8 = true;
    // A line too long to hold, searched on bytes as it streams past.
    const qsizetype needle = m_search.bytePattern().size();
    bool longLine = false;
    bool longMatched = false;
    QByteArray longHead;
    qsizetype longFrom = 0;
    bool consumed = false;  // whether lines have left the buffer
    bool unchecked = false;  // whether the buffer, the whole file, is still to be fed to the validator

    // Lines searched as text need the file's encoding before the first line is read: a file larger
    // than the first block is checked in a pass of its own.
    auto settleEncoding = [&](bool wholeFileInBuffer) -> bool {
        if (wholeFileInBuffer) {
            utf8 = validator.finish();
            return true;
        }
        QByteArray block(blockSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(block.data(), block.size());
            if (n <= 0)
                break;
            validator.feed(block.constData(), n);
            if (!validator.valid())
                break;
            if (control && !control->checkpoint())
                return false;
        }
        utf8 = validator.finish();
        return file.seek(qint64(buffer.size()));
    };

    // Matches found on bytes are decoded once the whole file has been checked.
    auto decodeRaw = [&] {
        if (unchecked && !raw.isEmpty())
            validator.feed(buffer.constData(), buffer.size());
        unchecked = false;
        utf8 = validator.finish();
        for (const RawMatch &m : raw)
            matches.append({m.line, lineText(m.bytes.constData(), m.bytes.size(), utf8)});
        raw.clear();
    };

    for (;;) {
        const qsizetype kept = buffer.size();
        const qint64 chunk = firstBlock ? qBound<qint64>(1, file.size + 1, blockSize) : blockSize;
        // A line longer than a block grows the buffer; doubling keeps that linear in its length.
        if (buffer.capacity() < kept + chunk)
            buffer.reserve(qMax<qsizetype>(kept + chunk, 2 * buffer.capacity()));
        buffer.resize(kept + chunk);
        const qint64 n = file.read(buffer.data() + kept, chunk);
        buffer.resize(kept + qMax<qint64>(n, 0));
        // A regular file reads short only at its end: that saves the read that would return nothing.
        const bool atEnd = n < chunk;
        if (firstBlock) {
            firstBlock = false;
            if (memchr(buffer.constData(), '\0', size_t(qMin(buffer.size(), binaryProbeSize))))
                return Binary;
        }
        if (kept == 0 && !onBytes && !m_search.requiredBytes().isEmpty() && (atEnd || n < chunk)) {
            // The whole file is here: without the bytes every match holds, no line matches.
            if (!TextSearch::containsBytes(buffer.constData(), buffer.size(), m_search.requiredBytes(),
                                           !m_search.matchCase()))
                return Searched;
        }
        if (n > 0 && !decodeKnown) {
            // A whole file searched on bytes is checked only when it has a match to decode.
            if (onBytes && kept == 0 && atEnd)
                unchecked = true;
            else
                validator.feed(buffer.constData() + kept, n);
        }
        if (!onBytes && !decodeKnown) {
            // The read after this one shows whether the first block held the whole file.
            const bool whole = atEnd || (kept == 0 && n < chunk);
            if (!settleEncoding(whole))
                return Stopped;
            decodeKnown = true;
        }

        qsizetype end = buffer.size();
        if (!atEnd) {
            const void *nl = n > 0 ? memrchr(buffer.constData() + kept, '\n', size_t(n)) : nullptr;
            end = nl ? static_cast<const char *>(nl) - buffer.constData() + 1 : 0;
        }
        const char *data = buffer.constData();
        if (onBytes && end == 0 && !atEnd && buffer.size() >= longLineLimit) {
            // The middle of a line longer than the limit: only its head (for the result's text) and
            // the bytes a match could still begin in are kept.
            if (!longLine) {
                longLine = true;
                longMatched = false;
                longHead = cutLine(data, buffer.size());
                longFrom = 0;
            }
            if (!longMatched) {
                const qsizetype at = m_search.findBytes(data, buffer.size(), longFrom);
                // With whole words, a match at the very end waits for the byte after it.
                longMatched = at >= 0 && (!m_search.wholeWord() || at + needle < buffer.size());
            }
            const qsizetype keep = qMin<qsizetype>(buffer.size(), needle + 1);
            buffer.remove(0, buffer.size() - keep);
            longFrom = keep > needle ? 1 : 0;
            if (control && !control->checkpoint()) {
                decodeRaw();
                return Stopped;
            }
            continue;
        }
        if (end > 0 && onBytes) {
            qsizetype pos = 0;
            if (longLine) {
                // The rest of the long line ends the first line here.
                const qsizetype stop = lineEndFrom(data, 0, end);
                if (!longMatched) {
                    const qsizetype at = m_search.findBytes(data, stop, longFrom);
                    longMatched = at >= 0;
                }
                if (longMatched)
                    raw.append({firstLine, longHead});
                longLine = false;
                longHead.clear();
                ++firstLine;
                pos = stop + 1;
            }
            qsizetype counted = pos;
            qint64 countedLine = firstLine;
            for (qsizetype at; (at = m_search.findBytes(data, end, pos)) >= 0;) {
                const qsizetype start = lineStartBefore(data, at);
                const qsizetype stop = lineEndFrom(data, at, end);
                countedLine += countNewlines(data + counted, start - counted);
                counted = start;
                raw.append({countedLine, cutLine(data + start, stop - start)});
                pos = stop + 1;
                if (control && !control->checkpoint()) {
                    decodeRaw();
                    return Stopped;
                }
            }
            if (!atEnd)
                firstLine = countedLine + countNewlines(data + counted, end - counted);
        } else if (end > 0 && atEnd && !consumed
                   && m_search.scansWholeText(memchr(data, '\r', size_t(end)) != nullptr)) {
            // The whole file at once: one scan finds the lines that can match.
            if (!searchWholeText(utf8 ? QString::fromUtf8(data, end) : QString::fromLatin1(data, end), matches,
                                 control))
                return Stopped;
        } else if (end > 0) {
            qsizetype start = 0;
            while (start < end) {
                const qsizetype stop = lineEndFrom(data, start, end);
                QString line = decodeLine(data + start, stop - start, utf8);
                if (m_search.matches(line)) {
                    if (line.size() > maxTextLength)
                        line.truncate(maxTextLength);
                    matches.append({firstLine, line});
                }
                ++firstLine;
                start = stop + 1;
                if (control && !control->checkpoint())
                    return Stopped;
            }
        }
        if (atEnd)
            break;
        buffer.remove(0, end);
        consumed = consumed || end > 0;
        if (control && !control->checkpoint()) {
            decodeRaw();
            return Stopped;
        }
    }
    decodeRaw();
    return Searched;
}
