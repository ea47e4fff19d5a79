#include "tools/sennet/Sennet.h"

#include "foundation/Utf8Text.h"
#include "tools/common/HelpWords.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *openingText(int colourClass)
{
    switch (colourClass) {
    case 1: return "<font color=\"#ff0000\">";
    case 2: return "<font color=\"#008000\"><i>";
    case 3: return "<font color=\"#000080\"><b>";
    case 6: return "<font color=\"#008080\">";
    default: return "<font color=\"#000000\">";
    }
}

const char *closingText(int colourClass)
{
    switch (colourClass) {
    case 2: return "</i></font>";
    case 3: return "</b></font>";
    default: return "</font>";
    }
}

constexpr qsizetype WriteSize = 64 * 1024;

bool isContinuationByte(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

} // namespace

SourcePage::SourcePage(bool utf8, std::function<bool(QByteArrayView)> write)
    : m_utf8(utf8), m_write(std::move(write))
{
    m_out = QByteArrayLiteral("<html><pre>");
}

void SourcePage::convert(QByteArrayView bytes, bool lineEnds)
{
    const QString text = m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    const char16_t *p = m_parser.parseLine(QStringView(text), m_buffer);
    // Text goes out in runs between the marks and the characters that are escaped.
    const char16_t *run = p;
    const auto flushRun = [&](const char16_t *end) {
        if (end == run)
            return;
        const QStringView view(run, end - run);
        m_out += m_utf8 ? view.toUtf8() : view.toLatin1();
    };
    for (; *p; ++p) {
        const char16_t unit = *p;
        const char *escape = nullptr;
        switch (unit) {
        case u'"': escape = "&quot;"; break;
        case u'&': escape = "&amp;"; break;
        case u'<': escape = "&lt;"; break;
        case u'>': escape = "&gt;"; break;
        case CodeEditParser::Mark: break;
        default: continue;
        }
        flushRun(p);
        if (escape) {
            m_out += escape;
            run = p + 1;
            continue;
        }
        const char16_t next = *++p;
        if (next == CodeEditParser::EscapedMark || next == CodeEditParser::EscapedNull) {
            const QChar c(next == CodeEditParser::EscapedMark ? CodeEditParser::Mark : u'\0');
            const QStringView one(&c, 1);
            m_out += m_utf8 ? one.toUtf8() : one.toLatin1();
        } else {
            const int colourClass = next < CodeEditParser::ClassCount ? int(next) : 0;
            if (colourClass != m_current) {
                if (m_current >= 0)
                    m_out += closingText(m_current);
                m_out += openingText(colourClass);
                m_current = colourClass;
            }
        }
        run = p + 1;
    }
    flushRun(p);
    // A span stays open across line ends.
    if (lineEnds)
        m_out += '\n';
    m_midLine = !lineEnds;
}

bool SourcePage::flush()
{
    if (!m_failed && !m_out.isEmpty() && !m_write(m_out))
        m_failed = true;
    m_out.clear();
    return !m_failed;
}

bool SourcePage::add(QByteArrayView bytes)
{
    m_pending.append(bytes.data(), bytes.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n', start);
        if (end < 0)
            break;
        // A line is read without its line end, "\n" or "\r\n"; each gets a line feed on the page.
        qsizetype lineEnd = end;
        if (lineEnd > start && m_pending[lineEnd - 1] == '\r')
            --lineEnd;
        convert(QByteArrayView(m_pending.constData() + start, lineEnd - start), true);
        start = end + 1;
        if (m_out.size() >= WriteSize && !flush())
            return false;
    }
    // A line longer than a piece goes in pieces that end on a character, and never between the
    // two bytes of a "\r\n".
    while (m_pending.size() - start > SourcePage::MaximumPiece) {
        qsizetype cut = start + SourcePage::MaximumPiece;
        for (int back = 0; m_utf8 && back < 3 && isContinuationByte(m_pending[cut]); ++back)
            --cut;
        if (m_pending[cut - 1] == '\r')
            --cut;
        convert(QByteArrayView(m_pending.constData() + start, cut - start), false);
        start = cut;
        if (!flush())
            return false;
    }
    m_pending.remove(0, start);
    return m_out.size() < WriteSize || flush();
}

bool SourcePage::finish()
{
    if (!m_pending.isEmpty() || m_midLine) {
        if (m_pending.endsWith('\r'))
            m_pending.chop(1);
        convert(m_pending, true);
        m_pending.clear();
    }
    if (m_current >= 0)
        m_out += closingText(m_current);
    m_out += "</pre></html>";
    return flush();
}

QByteArray sourceToHtml(const QByteArray &source)
{
    QByteArray page;
    SourcePage converter(isValidUtf8(source.constData(), size_t(source.size())), [&page](QByteArrayView text) {
        page.append(text.data(), text.size());
        return true;
    });
    converter.add(source);
    converter.finish();
    return page;
}

namespace {

const char *program = "sennet";

int fail(const QByteArray &message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.constData());
    return 10;
}

int usage(int code)
{
    std::fprintf(stderr, "Usage: %s <inputfile> <outputfile>\n", program);
    return code;
}

QByteArray reason(int error)
{
    return QByteArray(": ") + std::strerror(error);
}

// Reads the whole of a file in pieces; false when a read fails (errno says why).
bool readAll(int fd, const std::function<bool(QByteArrayView)> &take)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    QByteArray buffer(WriteSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0 || !take(QByteArrayView(buffer.constData(), n)))
            return true;
    }
}

// What the converted text is read as: valid UTF-8 (false when the file is not), and whether it holds
// a NUL byte. One pass over the file in pieces; a sequence cut by a piece's end is checked with the next.
struct SourceKind
{
    bool utf8 = true;
    bool nul = false;
};

bool inspect(int fd, SourceKind &kind)
{
    QByteArray carried;
    const bool read = readAll(fd, [&](QByteArrayView piece) {
        if (std::memchr(piece.data(), 0, size_t(piece.size()))) {
            kind.nul = true;
            return false;
        }
        if (!kind.utf8)
            return true;
        QByteArray bytes = carried + piece.toByteArray();
        // The last sequence may go on in the next piece: it is checked from its lead byte then.
        qsizetype cut = bytes.size();
        qsizetype lead = cut;
        while (lead > 0 && cut - lead < 3 && isContinuationByte(bytes[lead - 1]))
            --lead;
        if (lead > 0 && uchar(bytes[lead - 1]) >= 0xC0)
            cut = lead - 1;
        kind.utf8 = isValidUtf8(bytes.constData(), size_t(cut));
        carried = bytes.mid(cut);
        return true;
    });
    if (kind.utf8 && !carried.isEmpty())
        kind.utf8 = isValidUtf8(carried.constData(), size_t(carried.size()));
    return read;
}

// Writes to something that is no file (a terminal, a pipe, /dev/null): as it is, not by renaming.
class DirectOutput
{
public:
    explicit DirectOutput(int fd) : m_fd(fd) {}
    bool write(QByteArrayView text)
    {
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(m_fd, text.data() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                return false;
            }
            done += n;
        }
        return true;
    }
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

} // namespace

int sennetMain(int argc, char **argv)
{
    if (argc > 0 && argv[0] && *argv[0])
        program = argv[0];
    if (argc >= 2 && isHelpWord(argv[1]))
        return usage(0);
    if (argc < 3) {
        fail(QByteArray("Input and output file name required") + (argc == 2 ? QByteArray(": ") + argv[1] : QByteArray()));
        return usage(10);
    }
    const QByteArray inputName = argv[1];
    const QByteArray outputName = argv[2];
    // Non-blocking, so that a pipe's name does not wait for a writer; only a file is read.
    const int in = ::open(inputName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return fail("Can't open " + inputName + reason(errno));
    struct stat input;
    if (::fstat(in, &input) != 0 || !S_ISREG(input.st_mode)) {
        ::close(in);
        return fail("Can't open " + inputName + ": not a regular file");
    }
    SourceKind kind;
    if (!inspect(in, kind)) {
        const int error = errno;
        ::close(in);
        return fail("Can't read " + inputName + reason(error));
    }
    if (kind.nul) {
        ::close(in);
        return fail("Can't convert " + inputName + ": not a text file");
    }

    struct stat output;
    const bool outputExists = ::stat(outputName.constData(), &output) == 0;
    if (outputExists && output.st_dev == input.st_dev && output.st_ino == input.st_ino) {
        ::close(in);
        return fail("Can't write " + outputName + ": it is the input file");
    }
    // The page through write; false when the source could not be read (readError says why) or a
    // write failed.
    int readError = 0;
    const auto convert = [&](const std::function<bool(QByteArrayView)> &write) {
        SourcePage page(kind.utf8, write);
        if (!readAll(in, [&page](QByteArrayView piece) { return page.add(piece); }))
            readError = errno;
        const bool ok = page.finish();
        ::close(in);
        return readError == 0 && ok;
    };
    if (outputExists && !S_ISREG(output.st_mode) && !S_ISDIR(output.st_mode)) {
        // A device or a pipe is written to where it is; a pipe without a reader is refused at once.
        const int out = ::open(outputName.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (out < 0) {
            const int error = errno;
            ::close(in);
            return fail("Can't open " + outputName + reason(error));
        }
        ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
        DirectOutput direct(out);
        const bool ok = convert([&direct](QByteArrayView text) { return direct.write(text); });
        ::close(out);
        if (readError)
            return fail("Can't read " + inputName + reason(readError));
        return ok ? 0 : fail("Can't write " + outputName + reason(direct.error()));
    }
    // A page is written beside its old version and takes its place only when it is whole.
    QSaveFile save(QFile::decodeName(outputName));
    if (!save.open(QIODevice::WriteOnly)) {
        ::close(in);
        return fail("Can't open " + outputName + ": " + save.errorString().toLocal8Bit());
    }
    const bool ok = convert([&save](QByteArrayView text) { return save.write(text.data(), text.size()) == text.size(); });
    if (readError) {
        save.cancelWriting();
        return fail("Can't read " + inputName + reason(readError));
    }
    if (!ok || !save.commit()) {
        const QByteArray failure = save.errorString().toLocal8Bit();
        save.cancelWriting();
        return fail("Can't write " + outputName + ": " + failure);
    }
    return 0;
}
