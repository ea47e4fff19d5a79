/*
 * Keeps the lines in a queue of blocks, filled at the back and released at the front. Blocks other
 * than the last hold exactly BlockLines entries, counting the dead ones in the first block, and
 * this lets locate find a line by division alone. removeFirst just advances m_front until a whole
 * block is dead, while removeLast really cuts the text and tables, because appends continue from
 * there. The methods that change the last line need at least one line to exist.
 */
#include "ui/controls/TextLogLineStore.h"

TextLogLineStore::TextLogLineStore() = default;
TextLogLineStore::~TextLogLineStore() = default;

const TextLogLineStore::Block &TextLogLineStore::locate(int line, int &local) const
{
    Q_ASSERT(line >= 0 && line < m_count);
    const int k = line + m_front;
    local = k % BlockLines;
    return *m_blocks[size_t(k / BlockLines)];
}

QStringView TextLogLineStore::view(int line) const
{
    if (line < 0 || line >= m_count)
        return {};
    int local = 0;
    const Block &b = locate(line, local);
    const int start = int(b.starts[size_t(local)]);
    return QStringView(b.text).mid(start, b.end(local) - start);
}

quint8 TextLogLineStore::attribute(int line) const
{
    if (line < 0 || line >= m_count)
        return 0;
    int local = 0;
    return locate(line, local).attributes[size_t(local)];
}

int TextLogLineStore::width(int line) const
{
    if (line < 0 || line >= m_count)
        return 0;
    int local = 0;
    return locate(line, local).widths[size_t(local)];
}

void TextLogLineStore::finishBlock(Block &block)
{
    // The block is full and a new one follows, so its spare capacity is given back.
    block.text.squeeze();
    block.starts.shrink_to_fit();
    block.widths.shrink_to_fit();
    block.attributes.shrink_to_fit();
}

void TextLogLineStore::appendLine(quint8 attribute)
{
    if (m_blocks.empty() || m_blocks.back()->lines() == BlockLines) {
        if (!m_blocks.empty())
            finishBlock(*m_blocks.back());
        auto block = std::make_unique<Block>();
        block->starts.reserve(BlockLines);
        block->widths.reserve(BlockLines);
        block->attributes.reserve(BlockLines);
        m_blocks.push_back(std::move(block));
    }
    Block &b = *m_blocks.back();
    // The new line starts where the text ends now; a line's end is not stored but read from the
    // next start or the text's size.
    b.starts.push_back(quint32(b.text.size()));
    b.widths.push_back(0);
    b.attributes.push_back(attribute);
    ++m_count;
}

void TextLogLineStore::extendLast(QStringView text, int width)
{
    Q_ASSERT(m_count > 0);
    Block &b = *m_blocks.back();
    b.text.append(text);
    b.widths.back() = width;
}

void TextLogLineStore::setLastAttribute(quint8 attribute)
{
    Q_ASSERT(m_count > 0);
    m_blocks.back()->attributes.back() = attribute;
}

void TextLogLineStore::truncateLast(int length, int width)
{
    Q_ASSERT(m_count > 0);
    Block &b = *m_blocks.back();
    b.text.truncate(qsizetype(b.starts.back()) + length);
    b.widths.back() = width;
}

void TextLogLineStore::removeFirst(int n)
{
    if (n >= m_count) {
        clear();
        return;
    }
    if (n <= 0)
        return;
    m_front += n;
    m_count -= n;
    // From 500 dead lines, removing 600 gives 1100: two blocks go and 76 dead lines remain. At
    // least one live line is left here, so the queue does not run empty.
    while (m_front >= BlockLines) {
        m_blocks.pop_front();
        m_front -= BlockLines;
    }
}

void TextLogLineStore::removeLast(int n)
{
    if (n >= m_count) {
        clear();
        return;
    }
    if (n <= 0)
        return;
    m_count -= n;
    const int k = m_count - 1 + m_front;  // the new last line
    const size_t keepBlocks = size_t(k / BlockLines) + 1;
    while (m_blocks.size() > keepBlocks)
        m_blocks.pop_back();
    Block &b = *m_blocks.back();
    const int keep = k % BlockLines + 1;
    if (keep < b.lines()) {
        // The kept text ends where the first dropped line starts, so the text is cut before that
        // start is removed.
        b.text.truncate(b.starts[size_t(keep)]);
        b.starts.resize(size_t(keep));
        b.widths.resize(size_t(keep));
        b.attributes.resize(size_t(keep));
    }
}

void TextLogLineStore::clear()
{
    m_blocks.clear();
    m_front = 0;
    m_count = 0;
}

size_t TextLogLineStore::memoryUsed() const
{
    size_t bytes = sizeof(*this);
    for (const auto &b : m_blocks) {
        bytes += sizeof(Block) + size_t(b->text.capacity()) * sizeof(QChar) + b->starts.capacity() * sizeof(quint32)
                 + b->widths.capacity() * sizeof(qint32) + b->attributes.capacity();
    }
    return bytes;
}
