/*
 * Keeps a document's bytes in one array, edits them in memory and writes them out whole on save.
 * Reading happens in the constructor; save and saveAs both go through writeTo. The read-only and
 * fixed-size flags decide which edits are accepted, and each accepted edit sets the modified flag,
 * which a successful write clears. The text search at the end works on any source, with a faster
 * path when the bytes lie in one piece.
 */
#include "editors/binaryedit/FileBinaryEdit.h"

#include "editors/codeedit/CodeEditTextFile.h"
#include "foundation/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>

namespace {

// A function-local static is built on first use, so setting the depth works however early it is
// called.
std::function<int()> &backupDepth()
{
    static std::function<int()> depth = [] { return 1; };
    return depth;
}

// A large array is faulted in far fewer steps in large pages: reading 100 MB into small pages
// costs more than reading the file.
void adviseLargePages(QByteArray &bytes)
{
#ifdef MADV_HUGEPAGE
    // Rounding with a mask needs a power of two; arrays below four such pages, 8 MiB, are left
    // alone.
    constexpr quintptr page = 2 * 1024 * 1024;
    if (bytes.size() < qsizetype(4 * page))
        return;
    // The start is rounded up and the end down, so the advice covers whole pages inside the array.
    // 10 MiB starting at address 3 MiB gives the range from 4 to 12 MiB.
    const quintptr begin = (quintptr(bytes.data()) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(bytes.data()) + quintptr(bytes.size())) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(bytes);
#endif
}

} // namespace

void FileBinaryEdit::setBackupDepth(std::function<int()> depth)
{
    // A null function restores the default; stored as it is, it would throw when writeTo calls it.
    backupDepth() = depth ? std::move(depth) : [] { return 1; };
}

FileBinaryEdit::FileBinaryEdit(const Path &path) : m_path(path)
{
    if (path.isEmpty())
        return;
    m_readOnly = m_fixedSize = !path.isWritable();
    const QFileInfo info(path.path());
    if (!info.exists())
        return;
    // Checked before anything is allocated. The limit is one byte short of 2 GiB, so a file of
    // exactly 2 GiB is refused.
    if (info.size() > maximumSize) {
        // The array stays empty here, and read-only makes save() refuse; otherwise saving would
        // replace the large file with nothing.
        m_readOnly = m_fixedSize = true;
        m_readError = QStringLiteral("%1 is too large for the binary editor (2 GB or more).").arg(path.path());
        qWarning("%s", qPrintable(m_readError));
        return;
    }
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // Read into an array of exactly the file's size: a 100 MB file takes 100 MB.
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    // Must precede the read, which is what first touches the pages.
    adviseLargePages(bytes);
    // The array starts uninitialized, so after a short read it is dropped rather than shown with
    // undefined bytes.
    if (size > 0 && file.read(bytes.data(), size) != size)
        return;
    m_bytes = bytes;
}

void FileBinaryEdit::readByte(unsigned int offset, uchar &value, bool &valid) const
{
    valid = offset < size();
    value = valid ? uchar(m_bytes.constData()[offset]) : 0;
}

bool FileBinaryEdit::writeByte(unsigned int offset, uchar value)
{
    if (m_readOnly || offset >= size())
        return false;
    m_bytes[qsizetype(offset)] = char(value);
    m_modified = true;
    return true;
}

bool FileBinaryEdit::insertByte(unsigned int offset, uchar value)
{
    // Testing the fixed size is enough for read-only sources too, since read-only implies it.
    if (m_fixedSize || qint64(offset) >= maximumSize || qint64(size()) >= maximumSize)
        return false;
    if (offset < size())
        m_bytes.insert(qsizetype(offset), char(value));
    else {
        // An offset past the end fills the gap with zeros: inserting at 5 into 3 bytes gives 6,
        // with bytes 3 and 4 zero.
        m_bytes.resize(qsizetype(offset) + 1, '\0');
        m_bytes[qsizetype(offset)] = char(value);
    }
    m_modified = true;
    return true;
}

bool FileBinaryEdit::deleteByte(unsigned int offset)
{
    if (offset >= size())
        return false;
    if (m_fixedSize) {
        // A read-only source is of fixed size too; its bytes stay.
        if (m_readOnly)
            return false;
        m_bytes[qsizetype(offset)] = 0;
    } else {
        m_bytes.remove(qsizetype(offset), 1);
    }
    m_modified = true;
    return true;
}

bool FileBinaryEdit::writeTo(const Path &path)
{
    QString error;
    if (!writeTextFileAtomic(path.path(), m_bytes, backupDepth()(), error)) {
        qWarning("%s", qPrintable(QStringLiteral("Can't open %1 for writing").arg(path.path())));
        return false;
    }
    return true;
}

bool FileBinaryEdit::save()
{
    // The flag is the document's own state, while the path is asked afresh at each save.
    if (m_readOnly || !m_path.isWritable())
        return false;
    if (!writeTo(m_path))
        return false;
    m_modified = false;
    return true;
}

bool FileBinaryEdit::saveAs(const Path &path)
{
    if (path.isEmpty() || !confirmFileWrite(path.path(), QIODevice::WriteOnly))
        return false;
    if (!writeTo(path))
        return false;
    m_modified = false;
    m_path = path;
    m_readOnly = false;
    return true;
}

void FileBinaryEdit::setPath(const Path &path, bool)
{
    m_path = path;
}

bool FileBinaryEdit::toggleReadOnly()
{
    return setReadOnly(!m_readOnly);
}

// Returns the resulting state, not success. Switching read-only off leaves the size fixed; growing
// again takes setFixedSize(false).
bool FileBinaryEdit::setReadOnly(bool on)
{
    m_readOnly = on;
    if (on)
        m_fixedSize = true;
    return on;
}

bool FileBinaryEdit::setFixedSize(bool on)
{
    // A read-only source stays fixed whatever is asked, so callers should use the returned state.
    m_fixedSize = m_readOnly || on;
    return m_fixedSize;
}

bool FileBinaryEdit::resize(unsigned int newSize)
{
    if (m_fixedSize || qint64(newSize) > maximumSize)
        return false;
    m_bytes.resize(qsizetype(newSize), '\0');
    m_modified = true;
    return m_bytes.size() == qsizetype(newSize);
}

int FileBinaryEdit::count(uchar value) const
{
    // The cast matters where char is signed: the byte FF is stored as -1 and would never equal
    // 255.
    return int(std::count(m_bytes.cbegin(), m_bytes.cend(), char(value)));
}

int FileBinaryEdit::find(uchar value, unsigned int from) const
{
    // Also keeps size() - from below from wrapping around.
    if (from >= size())
        return -1;
    const char *data = m_bytes.constData();
    const void *hit = std::memchr(data + from, value, size() - from);
    return hit ? int(static_cast<const char *>(hit) - data) : -1;
}

namespace {

// The same search over bytes in one piece: a byte string search after `after`, then from the start.
// Only texts of 8-bit characters that do not end in NUL (which could match past the end) come here.
int findInBytes(const char *data, unsigned int size, const QByteArray &needle, unsigned int after)
{
    const unsigned int from = after + 1 >= size ? 0 : after + 1;
    const size_t n = size_t(needle.size());
    if (from > 0)
        if (const void *hit = memmem(data + from, size - from, needle.constData(), n))
            return int(static_cast<const char *>(hit) - data);
    // The second pass needs starts up to `after` alone. With 11 bytes, after 7 and a needle of 2,
    // the head is 9 bytes, so the last start tried is 7.
    const size_t head = from > 0 ? qMin<size_t>(size, size_t(from) - 1 + n) : size;
    if (const void *hit = memmem(data, head, needle.constData(), n))
        return int(static_cast<const char *>(hit) - data);
    return -1;
}

} // namespace

int findText(const BinaryEditInterface &source, const QString &text, unsigned int after)
{
    if (const char *data = source.rawData(); data && !text.isEmpty() && !text.endsWith(QChar(0))) {
        // toLatin1 cannot represent codes of 256 or more, and a substitute character could match
        // by mistake.
        bool latin1 = true;
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 256;
        if (latin1)
            return findInBytes(data, source.size(), text.toLatin1(), after);
    }
    const uchar first = !text.isEmpty() && text[0].unicode() < 256 ? uchar(text[0].unicode()) : 0;
    // The number of first-byte hits bounds the loop, which would otherwise circle forever through
    // the wrap when nothing matches.
    const int n = source.count(first);
    const unsigned int size = source.size();
    unsigned int p = after + 1 >= size ? 0 : after + 1;
    for (int candidates = 0; candidates < n;) {
        const int q = source.find(first, p);
        // Nothing from p to the end: go on from the start, unless the search already began there.
        if (q < 0) {
            if (p == 0)
                return -1;
            p = 0;
            continue;
        }
        bool match = true;
        for (qsizetype k = 1; k < text.size() && match; ++k) {
            const char16_t c = text[k].unicode();
            uchar v = 0;
            bool valid = false;
            source.readByte(unsigned(q) + unsigned(k), v, valid);
            match = c < 256 && v == uchar(c);
        }
        if (match)
            return q;
        ++candidates;
        p = unsigned(q) + 1 < size ? unsigned(q) + 1 : 0;
    }
    return -1;
}

void FileBinaryEdit::setData(const QByteArray &bytes)
{
    // Content over the limit is ignored without a report. Accepted content leaves the path and all
    // flags untouched.
    if (bytes.size() > maximumSize)
        return;
    m_bytes = bytes;
}
