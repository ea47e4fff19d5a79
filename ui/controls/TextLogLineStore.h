#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <vector>

// One line of a text log: its text without terminator and the character attribute in effect at
// its start.
struct TextLogLine
{
    QString text;
    quint8 attribute = 0;
};

// The lines of a text log. Lines are packed into blocks of a fixed number of lines that share
// one text buffer, so a million short lines cost little more than their characters; appending at
// the end, extending the last line, dropping lines at the front and reaching a line by index are
// cheap. Each line also keeps its display width, so the longest line is found without rescanning
// the text.
class TextLogLineStore
{
public:
    static constexpr int BlockLines = 512;

    TextLogLineStore();
    ~TextLogLineStore();
    TextLogLineStore(const TextLogLineStore &) = delete;
    TextLogLineStore &operator=(const TextLogLineStore &) = delete;

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The line's text as a view into the store; valid until the store changes.
    QStringView view(int line) const;
    QString text(int line) const { return view(line).toString(); }
    quint8 attribute(int line) const;
    int width(int line) const;
    TextLogLine line(int line) const { return {text(line), attribute(line)}; }

    // Starts a new, empty line.
    void appendLine(quint8 attribute);
    // Appends to the last line's text and stores its new display width.
    void extendLast(QStringView text, int width);
    void setLastAttribute(quint8 attribute);
    // Cuts the last line to its first length characters.
    void truncateLast(int length, int width);
    // Removes the first n lines.
    void removeFirst(int n);
    // Removes the last n lines.
    void removeLast(int n);
    void clear();

    // Bytes held for the lines, buffers included (for figures and tests).
    size_t memoryUsed() const;

private:
    struct Block
    {
        QString text;
        std::vector<quint32> starts;  // start of each line in text
        std::vector<qint32> widths;
        std::vector<quint8> attributes;
        int lines() const { return int(starts.size()); }
        int end(int local) const { return local + 1 < lines() ? int(starts[local + 1]) : int(text.size()); }
    };

    // Block and index in it of a line.
    const Block &locate(int line, int &local) const;
    void finishBlock(Block &block);

    std::deque<std::unique_ptr<Block>> m_blocks;
    int m_front = 0;  // dead lines at the start of the first block
    int m_count = 0;
};
