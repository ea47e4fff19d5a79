/*
 * Declares a scrolling text log whose content lives in a line store and whose places are (line,
 * index) pairs. Mouse, keys and commands change the caret, selection or scroll origin, and each
 * such change is bracketed by beginUpdate and endUpdate so that nested changes settle together.
 * Pointer points become text positions by way of the scroll origin and the character cell size,
 * and display positions are converted back when scrolling follows the pointer. Focus, dragging and
 * caret style together decide whether the caret is drawn and blinks. Subclasses receive pasted
 * text through a virtual hook and may replace the commands, sizes and selection colours.
 */
#pragma once

#include "ui/controls/FindInterface.h"
#include "ui/controls/TextLogLineStore.h"

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>

class QMenu;
class QScrollBar;

// A (line, character index) place in the log, ordered by line, then by index.
struct TextLogPosition
{
    int line = 0;
    // Usually a character index, but toDisplayPosition returns a display column in this same
    // field. The two differ on a line with tabs, so a converted position must not be compared with
    // an unconverted one.
    int index = 0;

    friend bool operator==(const TextLogPosition &a, const TextLogPosition &b)
    {
        return a.line == b.line && a.index == b.index;
    }
    friend bool operator!=(const TextLogPosition &a, const TextLogPosition &b) { return !(a == b); }
    // The line decides first, so {3, 40} sorts before {4, 0}; the index matters only within one
    // line.
    friend bool operator<(const TextLogPosition &a, const TextLogPosition &b)
    {
        return a.line < b.line || (a.line == b.line && a.index < b.index);
    }
    // Derived from operator<, so the two comparisons cannot disagree when the order is changed.
    friend bool operator<=(const TextLogPosition &a, const TextLogPosition &b) { return !(b < a); }
};

// The read-only, line-oriented log with ANSI colours behind the output pages, the consoles and the
// terminals: it grows at its end, can cap its length, scrolls with its own bars and paints only the
// visible lines through one back buffer. Every change runs inside beginUpdate/endUpdate; the
// outermost endUpdate does the pending work once.
class TextLogWidget : public QFrame, public FindInterface
{
    Q_OBJECT
    Q_PROPERTY(int maximumLines READ maximumLines WRITE setMaximumLines)
    Q_PROPERTY(bool canPaste READ canPaste WRITE setCanPaste)

public:
    // Each flag is a separate bit, so one endUpdate can request several: UpdateLayout |
    // UpdateEnsureCaretVisible is 0x03. A new flag needs a free bit, the next being 0x80.
    enum UpdateFlag {
        UpdateLayout = 0x01,
        UpdateEnsureCaretVisible = 0x02,
        UpdateClearSelection = 0x04,
        UpdateLongestLine = 0x08,
        UpdateTrim = 0x10,
        UpdateCaretToEnd = 0x20,
        UpdateRepaintNow = 0x40,
    };
    // The style is stored and passed as an int. CaretNone makes setCaretStyle leave the caret
    // undrawn and the blink timer stopped, even with the focus.
    enum CaretStyle { CaretNone = 0, CaretBlock = 1, CaretBar = 2, CaretUnderline = 3 };

    static constexpr int ScrollBarExtent = 16;

    explicit TextLogWidget(QWidget *parent = nullptr, const QString &name = QString());
    ~TextLogWidget() override;

    // Appending.
    virtual void append(const QString &text);
    void appendLines(const QStringList &texts);
    void removeLastLines(int n);
    void removeChars(int n, bool countLineBreaks);

    // Access.
    int lineCount() const { return m_lines.count(); }
    QString lineText(int line) const;
    // The view does not own its characters, so use it before the line store changes; take lineText
    // when the text has to outlive a change.
    QStringView lineView(int line) const { return m_lines.view(line); }
    quint8 lineAttribute(int line) const { return m_lines.attribute(line); }
    QString textBetween(const TextLogPosition &from, const TextLogPosition &to) const;
    int displayColumn(QStringView text, int n) const;
    int characterIndex(QStringView text, int column) const;
    TextLogPosition toDisplayPosition(const TextLogPosition &position) const;
    TextLogPosition toCharacterPosition(const TextLogPosition &position) const;
    const TextLogLineStore &lineStore() const { return m_lines; }

    // Batching.
    void beginUpdate();
    // Must be paired with one beginUpdate. Flags describe extra work to do, and 0 requests nothing
    // beyond what the batch has already gathered.
    void endUpdate(int flags = 0);

    // Scrolling.
    void ensureVisible(const TextLogPosition &position);
    bool isAtBottom() const { return m_atBottom; }
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    int visibleLines() const { return m_visibleLines; }
    int visibleColumns() const { return m_visibleColumns; }
    int longestWidth() const { return m_longestWidth; }
    QScrollBar *horizontalScrollBar() const { return m_hBar; }
    QScrollBar *verticalScrollBar() const { return m_vBar; }

    // Settings.
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    bool canPaste() const { return m_canPaste; }
    // paste() reads the setting when the command runs, so switching it needs no repaint or other
    // update.
    void setCanPaste(bool on) { m_canPaste = on; }
    bool autoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool on) { m_autoScroll = on; }
    void setAlwaysShowHorizontalScrollBar(bool on);
    bool keepEscapesOnCopy() const { return m_keepEscapesOnCopy; }
    void setKeepEscapesOnCopy(bool on) { m_keepEscapesOnCopy = on; }
    void setPaletteColor(int index, bool bright, const QColor &color);
    // The mask keeps any entry inside the 16 colours: 17 gives entry 1, and 15 stays 15.
    QColor paletteColor(int entry) const { return m_colors[size_t(entry & 15)]; }
    int tabWidth() const { return m_tabWidth; }

    // Sizes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    virtual QSize contentsSizeHint() const;
    QSize sizeForColumnsAndLines(int columns, int lines) const;

    void setFont(const QFont &font);
    int lineHeight() const { return m_lineHeight; }
    int characterWidth() const { return m_charWidth; }

    // The selection colours every text log shares.
    static void setSelectionColors(const QColor &text, const QColor &background);
    virtual QColor selectionTextColor() const;
    virtual QColor selectionBackgroundColor() const;
    virtual bool showsSelection() const;

    // Caret and selection.
    TextLogPosition caretPos() const { return m_caret; }
    // Takes the position as given, without clamping it here, unlike setSelection.
    void setCaretPos(const TextLogPosition &position);
    int caretStyle() const { return m_caretStyle; }
    void setCaretStyle(int style);
    bool isCaretDrawn() const { return m_caretDrawn; }
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    int blinkInterval() const { return m_blinkTimer.interval(); }
    bool isDragging() const { return m_dragging; }
    void setSelection(const TextLogPosition &from, const TextLogPosition &to);
    // Sorts the two ends on demand, since a drag may run upwards. With m_selA at {5, 10} and
    // m_selB at {3, 2}, the start is {3, 2} and the end {5, 10}.
    TextLogPosition selectionStart() const { return m_selB < m_selA ? m_selB : m_selA; }
    TextLogPosition selectionEnd() const { return m_selB < m_selA ? m_selA : m_selB; }
    // Equal ends mean no selection, wherever they lie, so no separate flag has to be kept in step.
    bool hasSelection() const { return m_selA != m_selB; }
    bool isSelected(const TextLogPosition &position) const;
    QString selectedText() const;
    // The (clamped) position under a point of the widget.
    TextLogPosition positionAt(const QPoint &point) const;

    virtual void addContextMenuItems(QMenu *menu);
    bool find(const QRegularExpression &expression, bool backwards, bool wholeWords) override;

    // Runs the find dialog over a searchable view (the dialog library installs it; without it the
    // find command does nothing).
    using FindDialogRunner = std::function<void(QWidget *parent, FindInterface *target)>;
    // The runner is shared by all text logs in the process, so one call serves existing and later
    // widgets alike.
    static void setFindDialogRunner(FindDialogRunner runner);

public slots:
    // Opens the dialog, whereas the three-argument overload does the searching that the dialog
    // asks for.
    virtual void find();
    virtual void copy();
    virtual void selectAll();
    virtual void paste();
    virtual void clear();
    void clearSelection();
    void setTopLine(int line);
    void setLeftColumn(int column);
    void setContentsPos(int column, int line);
    void setContentsCenterLine(int line);
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp();
    void pageDown();

signals:
    void contentsMoving(int column, int line);
    void selectionChanged();

protected:
    // Text that the user typed or pasted; the log itself ignores it.
    virtual void userInput(const QString &text);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Shift, Control, Meta, Alt and the lock keys, which the consoles pass over.
    static bool isModifierKey(int key);

    void drawFrame(QPainter *painter);
    void drawContents(QPainter *painter);

    // Longest display width + 1, for subclasses that edit the last line themselves.
    void setLongestWidth(int width) { m_longestWidth = width; }
    void layoutScrollBars();
    // Replaces the last line's text; its width is computed again.
    void setLastLineText(const QString &text);

private slots:
    void blinkCursor();
    void mouseTick();

private:
    void extendLastLine(QStringView text, int &flags);
    void startNewLine(QStringView text);
    void doPendingWork(int flags);
    void trim(int &flags);
    void computeLongestWidth();
    void stopDrag();
    void toggleCaret();
    QRect caretRect() const;
    TextLogPosition clampPosition(const TextLogPosition &position) const;
    int maxTopLine() const;

    // Painting.
    struct PaintState;
    void applyColors(QPainter *painter, bool selected);
    void drawLine(QPainter *painter, QStringView text, int y, int line, bool selectionEnabled, bool &inSelection);
    void flushRun(QPainter *painter, QString &run, int &start, int &x, int y);
    void paintCaret(QPainter *painter, int x0, int y0);

    TextLogLineStore m_lines;
    // Toggles the caret at half the system flash time. It runs only while the caret may blink,
    // which is why isBlinking can simply ask whether it is active.
    QTimer m_blinkTimer;
    // Runs from a left press until stopDrag, so a drag can go on scrolling while the pointer
    // rests.
    QTimer m_mouseTimer;
    TextLogPosition m_caret;
    int m_topLine = 0;
    // Counted in display columns, not characters, so a character index must go through
    // toDisplayPosition before it is compared with this.
    int m_leftColumn = 0;
    int m_maximumLines = 0;
    int m_longestWidth = 0;
    // The end fixed by the mouse press. It may lie after m_selB, so read the pair through
    // selectionStart and selectionEnd wherever order matters.
    TextLogPosition m_selA;
    // The end that follows the pointer during a drag.
    TextLogPosition m_selB;
    QScrollBar *m_hBar = nullptr;
    QScrollBar *m_vBar = nullptr;
    QFrame *m_corner = nullptr;
    QPixmap m_backBuffer;
    bool m_backBufferValid = false;
    // The latest pointer place in widget coordinates. It is kept as a point, not a text position,
    // because the text under it changes as the log scrolls.
    QPoint m_lastMouse;
    // Cleared by a press and set by the first move, then left set for the rest of the drag. A
    // plain click therefore never scrolls or extends the selection.
    bool m_mouseMoved = false;
    // Besides marking a drag, this suppresses the caret, so setCaretStyle has to be called after
    // each change.
    bool m_dragging = false;
    // Whether the caret is in its visible phase. Change it through toggleCaret, which also
    // requests the repaint that makes the screen agree.
    bool m_caretDrawn = false;
    // Set by the focus handlers before they call setCaretStyle, which decides by this flag.
    bool m_hasFocus = false;
    int m_visibleLines = 0;
    int m_visibleColumns = 0;
    bool m_laidOut = false;
    // Starts at 1 because positionAt divides by it; it must never become zero. The same holds for
    // m_charWidth.
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    // Counts the open batches. When find() shows a match, setSelection opens a batch inside the
    // one find() holds, and the work waits for the outer one to close.
    int m_updateDepth = 0;
    int m_pendingFlags = 0;
    int m_tabWidth = 8;
    quint8 m_currentAttribute = 0;
    // Keeps the chosen style while the caret is hidden, so focus and drag changes can pass it to
    // setCaretStyle again to bring the caret back.
    int m_caretStyle = CaretUnderline;
    bool m_alwaysShowHBar = false;
    // Affects only what copy() puts on the clipboard; selectedText itself is not filtered by it.
    bool m_keepEscapesOnCopy = true;
    bool m_autoScroll = true;
    bool m_atBottom = true;
    bool m_canPaste = false;
    std::array<QColor, 16> m_colors;
    // The font in its four weights and underlines, made once per font change for painting.
    std::array<QFont, 4> m_paintFonts;
    // -1 lies outside the font indexes 0 to 3, so at the start it matches none of the entries.
    int m_paintFontIndex = -1;
};
