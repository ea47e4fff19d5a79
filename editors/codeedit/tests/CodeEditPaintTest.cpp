#include "CodeEditTestSupport.h"

#include "TestParser.h"
#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"

#include <QDir>
#include <QImage>

namespace {

QImage grabbed(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel of the rectangle has the colour.
bool hasColour(const QImage &image, const QRect &r, const QColor &colour)
{
    const QRgb want = colour.rgb() & 0xffffff;
    for (int y = qMax(0, r.top()); y <= qMin(image.height() - 1, r.bottom()); ++y)
        for (int x = qMax(0, r.left()); x <= qMin(image.width() - 1, r.right()); ++x)
            if ((image.pixel(x, y) & 0xffffff) == want)
                return true;
    return false;
}

// Whether anything is drawn over the background in the rectangle.
bool hasInk(const QImage &image, const QRect &r, const QColor &background)
{
    const QRgb bg = background.rgb() & 0xffffff;
    for (int y = qMax(0, r.top()); y <= qMin(image.height() - 1, r.bottom()); ++y)
        for (int x = qMax(0, r.left()); x <= qMin(image.width() - 1, r.right()); ++x)
            if ((image.pixel(x, y) & 0xffffff) != bg)
                return true;
    return false;
}

// The rectangle of the cells [from, to) of a line.
QRect cells(const CodeEdit *e, int line, int from, int to)
{
    return QRect(e->gutterWidth() + (from - e->leftColumn()) * e->charWidth(), (line - e->topLine()) * e->lineHeight(),
                 (to - from) * e->charWidth(), e->lineHeight());
}

void saveScreen(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

// Marks every line with a class outside the scheme.
class OutOfRangeParser : public CodeEditParser
{
public:
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *in, qsizetype length, char16_t *out) override
    {
        *out++ = Mark;
        *out++ = 12;
        for (qsizetype i = 0; in && i < length; ++i)
            *out++ = in[i];
        *out++ = 0;
        return out;
    }
};

class MarkedEdit : public CodeEdit
{
public:
    using CodeEdit::CodeEdit;
    int lineMarkKind(int line, QCodeLine *) override { return line == 2 ? 2 : line == 3 ? 3 : line == 4 ? 0 : 1; }
};

const QColor navy(0x00, 0x00, 0x80), green(0x00, 0x80, 0x00), red(0xff, 0x00, 0x00), grey(0xd0, 0xd0, 0xd0);

} // namespace

TEST(CodeEditPaint, ColoursSelectionAndGuides)
{
    TestParser parser;
    ShownEditor shown(QSize(520, 260));
    CodeEdit *e = shown.edit;
    e->setParser(&parser);
    e->setText(QStringLiteral("int main(void)\n{\n\treturn 42; /* answer\n   still comment */\n}\n// done"));
    e->setLineNumberMode(1);
    e->options.columnGuides = {30};
    e->options.tabSize = 4;
    shown.window.activateWindow();
    e->setFocus();
    e->setSelection({0, 4}, {2, 3});
    QApplication::processEvents();
    const QImage img = grabbed(e);
    saveScreen(e, QStringLiteral("codeedit-c-selection"));

    EXPECT_TRUE(hasColour(img, cells(e, 0, 0, 3), navy));    // keyword
    EXPECT_TRUE(hasColour(img, cells(e, 2, 14, 20), green)); // comment
    EXPECT_TRUE(hasColour(img, cells(e, 3, 3, 10), green));  // still comment on the next line
    EXPECT_TRUE(hasColour(img, cells(e, 2, 11, 13), red));   // number after the tab
    EXPECT_FALSE(hasColour(img, cells(e, 5, 0, 7), navy));
    // The selection is a stream: the first line from column 4 to the right edge, the inner line
    // whole, the last up to its end column.
    const int right = e->width() - 20;
    EXPECT_TRUE(hasColour(img, QRect(right, 0, 2, e->lineHeight() - 1), grey));
    EXPECT_TRUE(hasColour(img, QRect(right, e->lineHeight(), 2, e->lineHeight() - 1), grey));
    EXPECT_FALSE(hasColour(img, cells(e, 0, 0, 3), grey));
    EXPECT_FALSE(hasColour(img, cells(e, 2, 9, 12), grey));
    // The column guide, below the text.
    const int guideX = e->gutterWidth() + 30 * e->charWidth();
    EXPECT_EQ(img.pixel(guideX, 7 * e->lineHeight() + 3) & 0xffffff, e->palette().color(QPalette::Midlight).rgb() & 0xffffff);

    // Without focus the selection is not drawn.
    e->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(hasColour(grabbed(e), QRect(right, e->lineHeight(), 2, e->lineHeight() - 1), grey));
}

TEST(CodeEditPaint, GutterMarksAndLineColours)
{
    TestParser parser;
    QWidget window;
    window.resize(420, 200);
    auto *e = new MarkedEdit(&window);
    e->setGeometry(0, 0, 420, 200);
    window.show();
    e->setParser(&parser);
    e->setText(QStringLiteral("int a;\nint b;\nint c;\nint d;\nint e;\nint f;"));
    e->setBookmark(1);
    e->buffer().setFlags(5, CodeEdit::ErrorFlag);
    e->setExecutionLine(4);
    e->setLineNumberMode(1);
    QImage img = grabbed(e);
    saveScreen(e, QStringLiteral("codeedit-gutter-marks"));
    const int lh = e->lineHeight();
    const QRect gutterRow(0, 0, e->iconGutterWidth(), lh);
    const QColor gutter = e->palette().color(QPalette::Midlight);
    EXPECT_TRUE(hasInk(img, gutterRow.translated(0, 2 * lh), gutter));  // breakpoint
    EXPECT_TRUE(hasInk(img, gutterRow.translated(0, 3 * lh), gutter));  // disabled breakpoint
    EXPECT_FALSE(hasInk(img, gutterRow.translated(0, 0), gutter));
    EXPECT_TRUE(hasColour(img, gutterRow.translated(0, 1 * lh), QColor(0x40, 0xC0, 0xFF)));  // bookmark
    EXPECT_TRUE(hasColour(img, gutterRow.translated(0, 4 * lh), QColor(0xFF, 0xE0, 0x00)));  // execution arrow
    EXPECT_TRUE(hasColour(img, gutterRow.translated(0, 5 * lh), QColor(0xE0, 0x00, 0x00)));  // error flag
    EXPECT_TRUE(hasColour(img, cells(e, 5, 0, 6), Qt::red));  // error underline
    EXPECT_FALSE(hasColour(img, cells(e, 1, 8, 12), QColor(0x00, 0xFF, 0xFF)));

    // Without an icon gutter the marks are line colours; the execution line wins.
    e->setIconGutterWidth(0);
    img = grabbed(e);
    EXPECT_EQ(e->gutterWidth(), 0);
    EXPECT_TRUE(hasColour(img, cells(e, 1, 8, 12), QColor(0x00, 0xFF, 0xFF)));
    EXPECT_TRUE(hasColour(img, cells(e, 2, 8, 12), QColor(0xFF, 0xC0, 0xC0)));
    EXPECT_TRUE(hasColour(img, cells(e, 4, 8, 12), QColor(0xFF, 0xFF, 0x00)));
}

TEST(CodeEditPaint, ReservedUnitsInTheTextAreText)
{
    TestParser parser;
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setParser(&parser);
    QString fake = QStringLiteral("zz");
    fake += QChar(0xFFFE);
    fake += QChar(2);
    fake += QStringLiteral("abc");
    QString nul = QStringLiteral("x");
    nul += QChar(0);
    nul += QStringLiteral(" /* after */");
    e->setLines({fake, nul});
    const QImage img = grabbed(e);
    // The unit 0xFFFE followed by 2 is no switch to the comment colour.
    EXPECT_FALSE(hasColour(img, cells(e, 0, 0, 8), green));
    // The text after a NUL is drawn and coloured.
    EXPECT_TRUE(hasColour(img, cells(e, 1, 3, 14), green));

    OutOfRangeParser wild;
    e->setParser(&wild);
    const QImage plain = grabbed(e);
    EXPECT_TRUE(hasInk(plain, cells(e, 1, 3, 14), e->palette().color(QPalette::Base)));
    EXPECT_FALSE(hasColour(plain, cells(e, 1, 3, 14), green));
}

TEST(CodeEditPaint, WhitespaceViewAndLineNumbers)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->options.tabSize = 4;
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("\ta b");
    e->setLines(lines);
    e->setLineNumberMode(2);
    const QImage numbersOnly = grabbed(e);
    const int lh = e->lineHeight();
    const QColor gutter = e->palette().color(QPalette::Midlight), base = e->palette().color(QPalette::Base);
    const QRect numbers(e->iconGutterWidth(), 0, e->gutterWidth() - e->iconGutterWidth() - 5, lh);
    EXPECT_FALSE(hasInk(numbersOnly, numbers.translated(0, 0), gutter));  // line 1: every 5th only
    EXPECT_TRUE(hasInk(numbersOnly, numbers.translated(0, 4 * lh), gutter));
    EXPECT_TRUE(hasInk(numbersOnly, numbers.translated(0, 9 * lh), gutter));
    EXPECT_FALSE(hasInk(numbersOnly, numbers.translated(0, 5 * lh), gutter));
    e->viewWhitespace();
    const QImage shownSpace = grabbed(e);
    saveScreen(e, QStringLiteral("codeedit-whitespace"));
    // The tab's » in the first cell and the middle dot between a and b.
    EXPECT_TRUE(hasInk(shownSpace, cells(e, 0, 0, 1), base));
    EXPECT_TRUE(hasInk(shownSpace, cells(e, 0, 5, 6).adjusted(2, 2, -2, -2), base));
    EXPECT_FALSE(hasInk(numbersOnly, cells(e, 0, 0, 4), base));
    EXPECT_FALSE(hasInk(numbersOnly, cells(e, 0, 5, 6).adjusted(2, 2, -2, -2), base));
}

TEST(CodeEditPaint, NumbersGoOnInTheRowsBelowTheLastLine)
{
    // Rows past the end have no text and no marks, but their numbers are drawn in modes 1 to 3.
    ShownEditor shown(QSize(300, 200));
    CodeEdit *e = shown.edit;
    e->setLines({QStringLiteral("int a;"), QStringLiteral("int b;"), QStringLiteral("int c;")});
    e->setLineNumberMode(1);
    QApplication::processEvents();
    const QImage img = grabbed(e);
    saveScreen(e, QStringLiteral("codeedit-line-numbers-past-the-end"));
    const int lh = e->lineHeight();
    const QColor gutter = e->palette().color(QPalette::Midlight), base = e->palette().color(QPalette::Base);
    const QRect numbers(e->iconGutterWidth(), 0, e->gutterWidth() - e->iconGutterWidth() - 5, lh);
    ASSERT_GE(e->visibleLines(), 6);
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(hasInk(img, numbers.translated(0, row * lh), gutter)) << "row " << row;
    EXPECT_FALSE(hasInk(img, cells(e, 4, 0, 6), base));
}

TEST(CodeEditPaint, BuiltInSchemes)
{
    const QList<CodeEditColorScheme> schemes = CodeEdit::builtInColorSchemes();
    ASSERT_EQ(schemes.size(), 9);
    const CodeEditColorScheme &standard = schemes[0];
    EXPECT_EQ(standard.elements[3].foreground, navy);
    EXPECT_EQ(standard.elements[3].style, CodeEditColorScheme::Bold);
    EXPECT_EQ(standard.elements[2].style, CodeEditColorScheme::Italic);
    EXPECT_FALSE(schemes[1].selection.isValid());
    const CodeEditColorScheme &visual = schemes[2];
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(visual.elements[i].style, 0) << i;
    EXPECT_EQ(visual.elements[9].style, CodeEditColorScheme::Bold);
    EXPECT_FALSE(visual.elements[9].foreground.isValid());
    EXPECT_EQ(schemes[4].name, QStringLiteral("Borland C++ 3.x"));
    EXPECT_EQ(schemes[4].defaultBackground, navy);
    for (const CodeEditColorScheme &s : schemes)
        for (const auto &el : s.elements)
            EXPECT_FALSE(el.background.isValid());
    EXPECT_EQ(CodeEditColorScheme::elementName(6), QStringLiteral("Preprocessor Control"));

    // Applying a scheme keeps the active scheme's name; the painter uses it at once.
    const CodeEditColorScheme before = CodeEdit::colorScheme();
    CodeEdit::setColorScheme(schemes[4]);
    EXPECT_EQ(CodeEdit::colorScheme().name, before.name);
    ShownEditor shown;
    shown.edit->setText(QStringLiteral("text"));
    EXPECT_TRUE(hasColour(grabbed(shown.edit), cells(shown.edit, 2, 0, 10), navy));
    EXPECT_TRUE(hasColour(grabbed(shown.edit), cells(shown.edit, 0, 0, 4), QColor(0xff, 0xff, 0x00)));
    CodeEdit::setColorScheme(before);
}

namespace {

// Dark pixels per pixel row of a line's first cells, and the leftmost dark pixel of each row.
struct Ink
{
    QList<int> count, left;
    int total = 0;
};

Ink inkOf(const QImage &image, const QRect &r)
{
    Ink ink;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int n = 0, left = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++n;
                if (left < 0)
                    left = x;
            }
        ink.count << n;
        ink.left << left;
        ink.total += n;
    }
    return ink;
}

} // namespace

TEST(CodeEditPaint, StyleBitsDrawBoldItalicAndUnderline)
{
    ShownEditor shown;
    CodeEdit *e = shown.edit;
    e->setLines({QString(), QString(), QString(), QStringLiteral("HHHH")});
    const CodeEditColorScheme before = CodeEdit::colorScheme();
    auto drawnWith = [&](int style) {
        CodeEditColorScheme s = before;
        s.elements[0].style = style;
        s.elements[0].foreground = Qt::black;
        CodeEdit::setColorScheme(s);
        e->update();
        return grabbed(e);
    };
    const QRect word = cells(e, 3, 0, 4).adjusted(0, 0, e->charWidth(), 0);
    const QRect above(e->gutterWidth(), 0, e->width() - e->gutterWidth() - 20, 3 * e->lineHeight());
    const Ink plain = inkOf(drawnWith(0), word);
    // The pixel rows of the letters in plain text; an underline lies below them.
    int top = 0, foot = int(plain.count.size()) - 1;
    while (top < foot && plain.count[top] == 0)
        ++top;
    while (foot > top && plain.count[foot] == 0)
        --foot;
    ASSERT_LT(top, foot);
    for (int style : {1, 2, 4, 7}) {
        const QImage img = drawnWith(style);
        const Ink ink = inkOf(img, word);
        SCOPED_TRACE(style);
        if (style & 1) {
            EXPECT_GT(ink.total, plain.total + 8);
        }
        if (style & 2) { // the tops of the letters lean right of their feet
            EXPECT_GT(ink.left[top] - ink.left[foot], plain.left[top] - plain.left[foot]);
        }
        int below = 0;
        for (int y = foot + 1; y < ink.count.size(); ++y)
            below = qMax(below, ink.count[y]);
        if (style & 4)
            EXPECT_GE(below, 4 * e->charWidth() - 2);  // one line under all four letters
        else
            EXPECT_EQ(below, 0);
        // Nothing is drawn on the empty lines above.
        EXPECT_FALSE(hasInk(img, above, e->palette().color(QPalette::Base)));
    }
    CodeEdit::setColorScheme(before);
}

TEST(CodeEditPaint, LanguageParsersColourTheirText)
{
    CodeEditCParser c;
    CodeEditAssemblyParser assembly;
    CodeEditXMLParser xml;
    const struct
    {
        CodeEditParser *parser;
        const char *screen;
        QString text;
        int line, from, to;  // cells that must show the colour
        QColor colour;
    } cases[] = {
        {&c, "codeedit-c-colouring",
         QStringLiteral("#include <stdio.h>\n\n/* Prints a greeting. */\nint main(void)\n{\n\tprintf(\"hello, %d\\n\", 42);"
                        "\n\treturn 0; // done\n}\n"),
         3, 0, 3, navy},
        {&assembly, "codeedit-assembly-colouring",
         QStringLiteral("\t.syntax unified\n\t.thumb\nreset:\n\tldr r0, =0x20000000  @ stack top\n\tmov sp, r0\n"
                        "\tbl main\nloop:\tb loop\n"),
         3, 2, 5, navy},
        {&xml, "codeedit-xml-colouring",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- memory map -->\n<memory name=\"flash\" "
                        "start=\"0x0\">\n  <region size=\"0x1000\"/>\n</memory>\n"),
         2, 1, 7, QColor(0x80, 0x00, 0x80)},
    };
    for (const auto &k : cases) {
        ShownEditor shown(QSize(520, 200));
        CodeEdit *e = shown.edit;
        e->options.tabSize = 4;
        e->setParser(k.parser);
        e->setText(k.text);
        e->setLineNumberMode(1);
        e->options.columnGuides = {40};
        shown.window.activateWindow();
        e->setFocus();
        e->setSelection({2, 0}, {3, 6});
        QApplication::processEvents();
        const QImage img = grabbed(e);
        saveScreen(e, QString::fromLatin1(k.screen));
        EXPECT_TRUE(hasColour(img, cells(e, k.line, k.from, k.to), k.colour)) << k.screen;
    }
}
