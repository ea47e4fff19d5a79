/*
 * Sets up the text editor widget and holds the state and settings the rest of the class works on.
 * The constructor picks fonts, measures the character cell, creates the scroll bars and timers and
 * connects them to the view slots. Every glyph is meant to occupy one cell of fixed width, and
 * updateFontMetrics derives both that cell and the eight style fonts from the main font. Settings
 * kept in static members are shared by all editors, while gutter and highlight modes belong to one
 * editor. Setters that change what is drawn end in updateText, and those that change the gutter
 * recompute the visible counts first.
 */
#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeEditIcons.h"
#include "editors/codeedit/CodeEditParser.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

CodeEditColorScheme CodeEdit::s_colorScheme;
bool CodeEdit::s_overwriteMode = false;
bool CodeEdit::s_dragDropEnabled = false;
bool CodeEdit::s_marginsEnabled = false;
int CodeEdit::s_topMargin = 5;
int CodeEdit::s_bottomMargin = 5;
int CodeEdit::s_leftMargin = 10;
int CodeEdit::s_rightMargin = 10;
bool CodeEdit::s_autoSelect = true;
int CodeEdit::s_undoMode = 1;

// The low two bits give the shape and bit 4 adds blinking, so "Vertical Blinking" yields 2 | 4 =
// 6. "Vertical" wins over "Block" when a text contains both, and a text with none of the words
// gives 0.
int CodeEditOptions::caretStyleFromText(const QString &text)
{
    int style = text.contains(QLatin1String("Vertical")) ? 2 : text.contains(QLatin1String("Block")) ? 1 : 0;
    if (text.contains(QLatin1String("Blinking")))
        style |= 4;
    return style;
}

namespace {

QFont editorFont(int points)
{
    QFont font(QStringLiteral("Courier New"), points);
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier")});
    // Where neither is installed the match must still be fixed-pitch: every cell is one width.
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    return font;
}

} // namespace


namespace {

// A scroll bar that repaints for a new value only when that moves its handle: a page of a long file
// moves the handle by less than a pixel, and the bar then looks just as before.
class CodeEditScrollBar : public QScrollBar
{
public:
    CodeEditScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        const QRect handle = handleRect();
        // At either end the arrows may look different, so those values always repaint.
        const bool inside = value() > minimum() && value() < maximum();
        // Both the last drawn value and the new one must lie strictly inside the range, with the
        // handle in the same place. An empty rectangle never counts as unchanged, and range, step
        // or orientation changes always pass through.
        if (change == SliderValueChange && inside && m_inside && handle == m_handle && !handle.isEmpty())
            return;
        m_handle = handle;
        m_inside = inside;
        QScrollBar::sliderChange(change);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // Forgetting the handle makes the next value change repaint, since the remembered
        // rectangle belongs to the old size.
        m_handle = QRect();
        QScrollBar::resizeEvent(event);
    }

private:
    // Asks the style for the handle's place at the current value, so the comparison matches what
    // the style would draw.
    QRect handleRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

    QRect m_handle;
    bool m_inside = false;
};

} // namespace

CodeEdit::CodeEdit(QWidget *parent, const char *, Qt::WindowFlags f) : QFrame(parent, f)
{
    setObjectName(QStringLiteral("$code-edit"));
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background before a paint event, so painting has to cover every
    // pixel of the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Only an unnamed scheme is replaced, so later editors keep the one already in use.
    if (s_colorScheme.name.isEmpty())
        s_colorScheme = ::builtInColorSchemes().first();

    m_mainFont = editorFont(10);
    QFrame::setFont(m_mainFont);
    // Needs m_mainFont to be set, as the style fonts and cell size are derived from it.
    updateFontMetrics();

    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);

    m_lineNumberFont = editorFont(8);
    m_digitWidth = QFontMetrics(m_lineNumberFont).horizontalAdvance(QLatin1Char('0'));
    m_printFont = m_mainFont;
    m_printFont.setPointSize(8);
    codeEditIcons();

    m_verticalScrollBar = new CodeEditScrollBar(Qt::Vertical, this);
    m_verticalScrollBar->setCursor(Qt::ArrowCursor);
    m_verticalScrollBar->setFixedWidth(16);
    m_verticalScrollBar->setMinimum(0);
    m_verticalScrollBar->setMaximum(0);
    m_horizontalScrollBar = new CodeEditScrollBar(Qt::Horizontal, this);
    m_horizontalScrollBar->setCursor(Qt::ArrowCursor);
    m_horizontalScrollBar->setFixedHeight(16);
    m_horizontalScrollBar->setRange(0, 1000);
    m_horizontalScrollBar->setPageStep(50);
    // Scroll bars fill their own background, so moving one does not repaint the editor beneath it.
    m_verticalScrollBar->setAutoFillBackground(true);
    m_horizontalScrollBar->setAutoFillBackground(true);
    m_scrollCorner = new QFrame(this);
    m_scrollCorner->setCursor(Qt::ArrowCursor);
    m_scrollCorner->setFixedSize(16, 16);
    m_scrollCorner->setAutoFillBackground(true);
    m_scrollCorner->hide();

    m_blinkTimer.setSingleShot(true);
    // Connected after the initial ranges are set, so those calls cannot reach the view slots of a
    // half-built editor.
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setTopLine);
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, &CodeEdit::setLeftColumn);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CodeEdit::blinkSlot);
    m_mouseTickTimer.setInterval(50);
    connect(&m_mouseTickTimer, &QTimer::timeout, this, &CodeEdit::mouseTick);
    connect(this, &CodeEdit::numberOfLinesChanged, this, [this] { linesChanged(); });

    fillKeyMap(m_keyMap);

    layoutScrollBars();
    for (int &v : m_selection)
        v = -1;
}

// The editor owns its transactions through raw pointers, including one still open. The scroll bars
// and corner are child widgets, which Qt deletes.
CodeEdit::~CodeEdit()
{
    delete m_currentTransaction;
    qDeleteAll(m_undoList);
    qDeleteAll(m_redoList);
}

void CodeEdit::updateFontMetrics()
{
    // The index is a bit mask: 1 bold, 2 italic, 4 underline. Style 5, for example, is bold and
    // underlined.
    for (int i = 0; i < 8; ++i) {
        m_styleFonts[i] = m_mainFont;
        m_styleFonts[i].setWeight((i & 1) ? QFont::Bold : QFont::Normal);
        m_styleFonts[i].setItalic(i & 2);
        m_styleFonts[i].setUnderline(i & 4);
    }
    m_lineHeight = 1;
    m_ascent = 0;
    // Taking the largest height and ascent lets lines of mixed styles share one line height and
    // one baseline.
    for (const QFont &f : {m_mainFont, m_styleFonts[1], m_styleFonts[2], m_styleFonts[4]}) {
        const QFontMetrics fm(f);
        m_lineHeight = qMax(m_lineHeight, fm.lineSpacing());
        m_ascent = qMax(m_ascent, fm.ascent());
    }
    m_charWidth = qMax(1, QFontMetrics(m_mainFont).horizontalAdvance(QLatin1Char(' ')));
    // Runs are drawn as text: a font whose advance is not a whole pixel gets the difference as
    // letter spacing, so every glyph stays in its cell.
    for (QFont &f : m_styleFonts) {
        // Spacing is reset first so that the measured advance is the font's own. With a cell of 8
        // pixels and an advance of 7.8, the spacing becomes 0.2.
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const qreal advance = QFontMetricsF(f).horizontalAdvance(QLatin1Char(' '));
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - advance);
    }
    // Raw fonts are copies made from the finished style fonts, so they must be rebuilt whenever
    // those change.
    for (int i = 0; i < 8; ++i)
        m_rawFonts[i] = QRawFont::fromFont(m_styleFonts[i]);
}

// Takes over the contents of the scheme but keeps the current name, which is saved before the
// assignment overwrites it.
void CodeEdit::setColorScheme(const CodeEditColorScheme &scheme)
{
    const QString name = s_colorScheme.name;
    s_colorScheme = scheme;
    s_colorScheme.name = name;
}

// The flag is class-wide, but only the editor it is called on is repainted.
void CodeEdit::setDragDropEnabled(bool on)
{
    if (s_dragDropEnabled == on)
        return;
    s_dragDropEnabled = on;
    updateText();
}

// These margin setters are called on one editor yet change the values for all of them.
void CodeEdit::setMarginsEnabled(bool on) { s_marginsEnabled = on; }
void CodeEdit::setTopMargin(int lines) { s_topMargin = lines; }
void CodeEdit::setBottomMargin(int lines) { s_bottomMargin = lines; }
void CodeEdit::setLeftMargin(int columns) { s_leftMargin = columns; }
void CodeEdit::setRightMargin(int columns) { s_rightMargin = columns; }

void CodeEdit::setIconGutterWidth(int width)
{
    if (m_iconGutterWidth == width)
        return;
    m_iconGutterWidth = width;
    updateVisibleCounts();
    updateText();
}

// Mode 4 is final: once it is set, later calls are ignored.
void CodeEdit::setLineNumberMode(int mode)
{
    if (m_lineNumberMode == 4 || m_lineNumberMode == mode)
        return;
    m_lineNumberMode = mode;
    updateVisibleCounts();
    updateText();
}

void CodeEdit::setErrorHighlightMode(int mode)
{
    if (m_errorHighlightMode == mode)
        return;
    m_errorHighlightMode = mode;
    updateText();
}

// True for the breakpoint kinds on the caret's line. The base lineMarkKind answers NoMark, so this
// stays false unless a subclass overrides it.
bool CodeEdit::canToggleBreakpointEnable()
{
    const int kind = lineMarkKind(m_caret.line, nullptr);
    return kind != PlainMark && kind != NoMark;
}

// A negative value in any of the four slots means there is no selection.
bool CodeEdit::hasSelection() const
{
    return m_selection[0] >= 0 && m_selection[1] >= 0 && m_selection[2] >= 0 && m_selection[3] >= 0;
}

QCodeBufferRange CodeEdit::selection() const
{
    return QCodeBufferRange({m_selection[0], m_selection[1]}, {m_selection[2], m_selection[3]});
}

// The positions are stored as given, without ordering or range checks; a negative line or column
// leaves hasSelection false.
void CodeEdit::setSelection(const QCodeBufferPosition &anchor, const QCodeBufferPosition &end)
{
    m_selection[0] = anchor.line;
    m_selection[1] = anchor.column;
    m_selection[2] = end.line;
    m_selection[3] = end.column;
    updateText();
}

QString CodeEdit::selectedText() const
{
    return hasSelection() ? m_buffer.text(selection()) : QString();
}

// A column outside the line, such as one in virtual space, gives a null QChar. The line number is
// not checked here.
QChar CodeEdit::charAt(const QCodeBufferPosition &position) const
{
    const QString &t = m_buffer.textRef(position.line);
    return position.column >= 0 && position.column < t.size() ? t[position.column] : QChar();
}

// The leading :: is needed because the member of the same name hides the free function that does
// the conversion.
QCodeBufferPosition CodeEdit::toDisplayColumn(const QCodeBufferPosition &position) const
{
    return QCodeBufferPosition(position.line,
                               ::toDisplayColumn(m_buffer.textRef(position.line), position.column, options.tabSize));
}

QCodeBufferPosition CodeEdit::fromDisplayColumn(const QCodeBufferPosition &position) const
{
    return QCodeBufferPosition(position.line,
                               ::fromDisplayColumn(m_buffer.textRef(position.line), position.column, options.tabSize));
}

// Lines outside the document are ignored. Other flag bits survive: a line with ErrorFlag (2) goes
// to 3 here and back to 2 in clearBookmark.
void CodeEdit::setBookmark(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    m_buffer.setFlags(line, m_buffer.flags(line) | BookmarkFlag);
    updateText();
}

void CodeEdit::clearBookmark(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    m_buffer.setFlags(line, m_buffer.flags(line) & ~BookmarkFlag);
    updateText();
}

// Defaults for the hooks: no line carries a mark, setting one does nothing, and no template word
// is expanded.
int CodeEdit::lineMarkKind(int, QCodeLine *) { return NoMark; }
void CodeEdit::setLineMarkKind(int, int) {}
int CodeEdit::lineNumberDigits() { return 4; }
int CodeEdit::lineNumberValue(int) { return -1; }
void CodeEdit::viewPastEnd() {}
bool CodeEdit::expandTemplateWord(const QString &, int, int) { return false; }
