/*
 * Checks the storage behind the log and the functions that interpret escape sequences, without any
 * widget. The store is compared step by step with a simple list under random operations, then
 * filled with a million lines to bound its memory use. The attribute tests run fixed strings
 * through the functions that follow colour changes, convert between character indexes and display
 * columns, and strip sequences.
 */
#include "ui/controls/TextLogAttributes.h"
#include "ui/controls/TextLogLineStore.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <deque>

using namespace TextLogAttribute;

// The packed store against a plain model, through appends, extensions, cuts at both ends and
// clears, crossing many block boundaries.
TEST(TextLogLineStoreTest, MatchesAPlainListThroughEveryOperation)
{
    // What the store must return for one line. The width is kept apart from the text because the
    // store is told the width by its caller.
    struct ModelLine
    {
        QString text;
        quint8 attribute;
        int width;
    };
    std::deque<ModelLine> model;
    TextLogLineStore store;
    // The fixed seed gives the same operations on every run, so the step number in a failure
    // message is enough to reproduce it.
    QRandomGenerator random(1234);
    for (int step = 0; step < 20000; ++step) {
        const int op = int(random.bounded(100));
        // Out of 100 draws, 55 append, 25 extend, 8 cut at the front, 8 cut at the end, 3 shorten
        // the last line and 1 clears. An empty model forces an append, since the other branches
        // need a last line or a count above zero.
        if (op < 55 || model.empty()) {
            const quint8 attribute = quint8(random.bounded(256));
            store.appendLine(attribute);
            model.push_back({QString(), attribute, 0});
        } else if (op < 80) {
            // The length runs from 0 to 5, so extending by an empty piece is covered too.
            const QString piece = QString(int(random.bounded(6)), QChar(u'a' + int(random.bounded(26))));
            model.back().text += piece;
            model.back().width = int(model.back().text.size());
            // The second argument is the new width of the whole line, not the amount added. With
            // letters only, it equals the text length.
            store.extendLast(piece, model.back().width);
        } else if (op < 88) {
            // bounded() excludes its upper limit, so the + 1 makes it possible to remove every
            // line.
            const int n = int(random.bounded(std::min<int>(int(model.size()), 700) + 1));
            store.removeFirst(n);
            model.erase(model.begin(), model.begin() + n);
        } else if (op < 96) {
            const int n = int(random.bounded(std::min<int>(int(model.size()), 600) + 1));
            store.removeLast(n);
            model.erase(model.end() - n, model.end());
        } else if (op < 99) {
            const int length = int(random.bounded(int(model.back().text.size()) + 1));
            model.back().text.truncate(length);
            model.back().width = length;
            store.truncateLast(length, length);
        } else {
            store.clear();
            model.clear();
        }
        ASSERT_EQ(store.count(), int(model.size())) << "step " << step;
        // Comparing every line at every step would be slow, so the full comparison runs at each
        // 97th step and at all of the last 99. The count is checked each time.
        if (step % 97 == 0 || step > 19900) {
            for (int i = 0; i < store.count(); ++i) {
                ASSERT_EQ(store.view(i).toString(), model[size_t(i)].text) << "step " << step << " line " << i;
                ASSERT_EQ(store.attribute(i), model[size_t(i)].attribute);
                ASSERT_EQ(store.width(i), model[size_t(i)].width);
            }
        }
    }
    // An index just outside either end must give a null view instead of reading beyond the store.
    EXPECT_TRUE(store.view(-1).isNull());
    EXPECT_TRUE(store.view(store.count()).isNull());
}

TEST(TextLogLineStoreTest, AMillionShortLinesCostLittleMoreThanTheirCharacters)
{
    TextLogLineStore store;
    const QString text = QStringLiteral("main.c:12: warning: unused variable 'x'");  // 39 characters
    for (int i = 0; i < 1000000; ++i) {
        store.appendLine(Default);
        store.extendLast(text, int(text.size()));
    }
    EXPECT_EQ(store.count(), 1000000);
    EXPECT_EQ(store.view(765432), text);
    const double perLine = double(store.memoryUsed()) / 1e6;
    // Two bytes for each UTF-16 character make 78, and 24 more are allowed for everything else, so
    // a line may cost less than 102 bytes.
    EXPECT_LT(perLine, 2.0 * 39 + 24);
    store.removeFirst(999000);
    EXPECT_EQ(store.count(), 1000);
    // Removing lines at the front must really release memory: the 1000 lines left need at most
    // about 102,000 bytes at the rate above, and the rest of the limit leaves room for partly
    // filled blocks.
    EXPECT_LT(store.memoryUsed(), size_t(200000));
}

TEST(TextLogAttributesTest, SelectGraphicRenditionChangesTheAttribute)
{
    struct Case
    {
        const char *text;
        quint8 from;
        quint8 expected;
    };
    // An attribute holds the pen colour in its low three bits, the background in the next three,
    // bold in 0x40 and underline in 0x80. Default is 0x38, pen 0 on background 7. So bold red is
    // 0x40 + 7 * 8 + 1 = 0x79, and yellow on blue is 4 * 8 + 3 = 0x23.
    const Case cases[] = {
        {"\x1b[31m", Default, 0x39},
        {"\x1b[1;31m", Default, 0x79},
        {"\x1b[01;31m\x1b[K", Default, 0x79},
        {"\x1b[42m", Default, 0x10},
        {"\x1b[4m", Default, 0xb8},
        {"\x1b[24m", 0xb8, Default},
        {"\x1b[22m", 0x79, 0x39},
        {"\x1b[0m", 0xff, Default},
        {"\x1b[m", 0x79, Default},
        {"\x1b[;31m", 0x7a, 0x39},               // empty parameter resets first
        {"\x1b[1;34;m", Default, 0x7c},          // empty last parameter: the colour stays
        {"\x1b[30;m", 0x7c, 0x78},
        {"\x1b[38;5;196m", Default, Default},    // 256-colour form: every part is ignored
        {"\x1b[31x", Default, Default},          // not an SGR sequence
        {"\x1b]0;title\x07", Default, Default},  // not a control sequence
        {"\x1b[33mtext\x1b[44mmore", Default, 0x23},
        {"\x1b[99999999999999999999m", 0x79, 0x79},  // absurd number: ignored, no overflow
        {"\x1b[3", Default, Default},                // cut short at the end of the text
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(attributeAfter(c.from, QString::fromLatin1(c.text))), int(c.expected)) << c.text;
}

TEST(TextLogAttributesTest, DisplayColumnsExpandTabsAndSkipSequences)
{
    // The tab is at index 3, x at 4, the first sequence at 5 to 11, y at 12, the second sequence
    // at 13 to 15 and z at 16. On screen x, y and z stand in columns 8, 9 and 10, hence the width
    // of 11.
    const QString text = QStringLiteral("abc\tx\x1b[1;31my\x1b[mz");
    EXPECT_EQ(displayColumn(text, 3, 8), 3);
    EXPECT_EQ(displayColumn(text, 4, 8), 8);   // the tab at column 3 pads to 8
    EXPECT_EQ(displayColumn(text, 5, 8), 9);
    EXPECT_EQ(displayColumn(text, 12, 8), 9);  // inside the sequence
    EXPECT_EQ(displayWidth(text, 8), 11);
    EXPECT_EQ(displayColumn(text, int(text.size()) + 4, 8), 15);  // beyond the text: one each
    EXPECT_EQ(characterIndex(text, 0, 8), 0);
    EXPECT_EQ(characterIndex(text, 5, 8), 4);   // inside the tab: past it
    // Several indexes share column 9, from the start of the sequence at 5 to the y at 12. The
    // first of them is returned, so the position falls before the sequence.
    EXPECT_EQ(characterIndex(text, 9, 8), 5);
    EXPECT_EQ(characterIndex(text, 10, 8), 13);  // 'y' after the sequence
    EXPECT_EQ(characterIndex(text, 13, 8), int(text.size()) + 2);
    EXPECT_EQ(displayColumn(QStringLiteral("\x1b"), 1, 8), 1);  // a lone escape takes a column
    EXPECT_EQ(withoutSequences(text), QStringLiteral("abc\txyz"));
    // A sequence cut off by the end of the text is removed as well.
    EXPECT_EQ(withoutSequences(QStringLiteral("a\x1b[31")), QStringLiteral("a"));
}
