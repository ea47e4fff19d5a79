#pragma once

#include "editors/codeedit/CodeEditAction.h"
#include "editors/codeedit/CodeEditColorScheme.h"
#include "editors/codeedit/CodeEditOptions.h"
#include "editors/codeedit/CodeEditTextFile.h"
#include "editors/codeedit/Edit.h"
#include "editors/codeedit/QCodeBuffer.h"
#include "ui/base/ContextHelp.h"
#include "ui/dialogs/PrintInterface.h"

#include <QByteArray>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRawFont>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

class CodeEditFindDialog;
class CodeEditParser;
class CodeSyntaxChecker;
class QIODevice;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;

// The text editor widget of every text document. The class is split over several sources by
// responsibility: CodeEdit.cpp (state, construction, class-wide settings), CodeEditEditing.cpp
// (transactions, primitives, undo), CodeEditView.cpp (caret, scrolling, fonts), CodeEditPaint.cpp,
// CodeEditFile.cpp (document interface and files), CodeEditKeys.cpp (key table and typing),
// CodeEditMovement.cpp (caret movement), CodeEditLineEditing.cpp (line and word editing),
// CodeEditIndent.cpp (indentation), CodeEditFormat.cpp (block formatting), CodeEditPrint.cpp,
// CodeEditSyntax.cpp, CodeEditFind.cpp (find, replace and mark), CodeEditClipboard.cpp, CodeEditMarks.cpp (bookmarks,
// breakpoint toggles, templates, help), CodeEditRecording.cpp (keystroke recorder) and
// CodeEditMouse.cpp (mouse, wheel, drag and drop, tips).
class CodeEdit : public QFrame, public Edit, public PrintInterface, public ContextHelp
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool modified READ isModified)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
    Q_PROPERTY(bool canEdit READ canEdit)
    Q_PROPERTY(bool canCheckSyntax READ canCheckSyntax)
    Q_PROPERTY(bool isSaved READ isSaved)
    Q_PROPERTY(bool canToggleBreakpointEnable READ canToggleBreakpointEnable)
    Q_PROPERTY(int topLine READ topLine WRITE setTopLine)
    Q_PROPERTY(int leftColumn READ leftColumn WRITE setLeftColumn)
    Q_PROPERTY(bool selecting READ hasSelection)

public:
    // Transaction flags.
    enum { RepaintAll = 0x02, ExtendSelection = 0x08, ClearSelection = 0x10, NoScroll = 0x20, Quiet = 0x40 };
    // Line flag bits.
    enum { BookmarkFlag = 1, ErrorFlag = 2, LineMarkMask = 0x780 };
    // What the icon margin shows for a line (lineMarkKind, setLineMarkKind): the breakpoint kinds
    // are the breakpoint states, passed through unchanged.
    enum LineMarkKind {
        PlainMark = 0, // the line holds code, no breakpoint
        NoMark = 1,
        BreakpointMark = 2,
        DisabledBreakpointMark = 3,
        QuestionBreakpointMark = 4, // enabled, but not set
    };

    explicit CodeEdit(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags f = {});
    ~CodeEdit() override;

    // --- text and history (CodeEditEditing.cpp)
    QCodeBuffer &buffer() { return m_buffer; }
    const QCodeBuffer &buffer() const { return m_buffer; }
    int lineCount() const { return m_buffer.lineCount(); }
    QString text() const;
    QString text(int line1, int column1, int line2, int column2) const;
    virtual void setLines(const QStringList &lines);
    CodeEditParser *parser() const { return m_parser; }
    void setParser(CodeEditParser *parser);

    void beginTransaction(int flags = 0, int kind = 0);
    void endTransaction(int flags = 0);
    int transactionDepth() const { return m_transactionDepth; }
    // Positions are taken by value: callers pass the caret, which the primitives move.
    void insertText(QCodeBufferPosition position, const QString &text, bool record);
    void removeText(QCodeBufferPosition begin, QCodeBufferPosition end, bool record);
    void replaceText(QCodeBufferPosition position, const QString &oldText, const QString &newText,
                     bool record);
    void materializePosition(QCodeBufferPosition position);
    void insertTypedText(const QString &text);
    void insertPastedText(const QString &text);
    void removeRange(const QCodeBufferRange &range);
    void deleteSelection();
    void clearSelection();
    const QList<CodeEditTransaction *> &undoList() const { return m_undoList; }
    const QList<CodeEditTransaction *> &redoList() const { return m_redoList; }
    static QString transactionName(const CodeEditTransaction *transaction);
    static QString transactionName(int kind);
    bool canUndo() const { return !m_undoList.isEmpty(); }
    bool canRedo() const { return !m_redoList.isEmpty(); }

    // --- caret and selection
    QCodeBufferPosition caret() const { return m_caret; }
    void setCaret(QCodeBufferPosition position, bool free = false);
    bool hasSelection() const;
    QCodeBufferRange selection() const;
    void setSelection(const QCodeBufferPosition &anchor, const QCodeBufferPosition &end);
    QString selectedText() const;
    QChar charAt(const QCodeBufferPosition &position) const;
    QCodeBufferPosition toDisplayColumn(const QCodeBufferPosition &position) const;
    QCodeBufferPosition fromDisplayColumn(const QCodeBufferPosition &position) const;
    int executionLine() const { return m_executionLine; }
    void setExecutionLine(int line);
    void setBookmark(int line);
    void clearBookmark(int line);

    // --- view (CodeEditView.cpp)
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    int visibleLines() const { return m_visibleLines; }
    int visibleColumns() const { return m_visibleColumns; }
    int lineHeight() const { return m_lineHeight; }
    int charWidth() const { return m_charWidth; }
    int textAscent() const { return m_ascent; }
    bool isScrolledToEnd() const;
    bool isCaretDrawn() const { return m_caretDrawn; }
    bool whitespaceVisible() const { return m_whitespaceVisible; }
    QScrollBar *verticalScrollBar() const { return m_verticalScrollBar; }
    QScrollBar *horizontalScrollBar() const { return m_horizontalScrollBar; }
    void setFont(const QFont &font);
    QFont mainFont() const { return m_mainFont; }
    void setCaretVisible(bool on, const QCodeBufferPosition &position);
    void setCaretVisible(bool on) { setCaretVisible(on, m_caret); }

    // --- painting (CodeEditPaint.cpp)
    // The area the text and gutter are drawn in: the widget less its scroll bars.
    QRect textRect() const;
    // Repaints the text area; the scroll bars repaint themselves when they change.
    void updateText();
    int gutterWidth() const;
    int textAreaWidth() const;
    int iconGutterWidth() const { return m_iconGutterWidth; }
    void setIconGutterWidth(int width);
    int lineNumberMode() const { return m_lineNumberMode; }
    void setLineNumberMode(int mode);
    int errorHighlightMode() const { return m_errorHighlightMode; }
    void setErrorHighlightMode(int mode);
    void setHighlightLines(bool on) { m_highlightLines = on; }

    // --- options and class-wide settings (CodeEdit.cpp)
    CodeEditOptions options;
    static const CodeEditColorScheme &colorScheme() { return s_colorScheme; }
    static void setColorScheme(const CodeEditColorScheme &scheme);
    static QList<CodeEditColorScheme> builtInColorSchemes() { return ::builtInColorSchemes(); }
    static bool overwriteMode() { return s_overwriteMode; }
    static bool dragDropEnabled() { return s_dragDropEnabled; }
    void setDragDropEnabled(bool on);
    static bool autoSelect() { return s_autoSelect; }
    static void setAutoSelect(bool on) { s_autoSelect = on; }
    static int undoMode() { return s_undoMode; }
    static void setUndoMode(int mode) { s_undoMode = mode; }
    static bool marginsEnabled() { return s_marginsEnabled; }
    static int topMargin() { return s_topMargin; }
    static int bottomMargin() { return s_bottomMargin; }
    bool canCheckSyntax() const { return m_syntaxChecker != nullptr; }
    CodeSyntaxChecker *syntaxChecker() const { return m_syntaxChecker; }
    void setSyntaxChecker(CodeSyntaxChecker *checker) { m_syntaxChecker = checker; }
    bool canToggleBreakpointEnable();

    // --- document interface and files (CodeEditFile.cpp)
    Path path() const override { return m_filePath; }
    bool isOnDisk() const { return m_onDisk; }
    bool isSaved() const;
    QString encodingName() const { return m_encodingName; }
    LineEnd lineEnd() const { return m_lineEnd; }
    int savedSize() const override { return m_savedSize; }
    int savedLineCount() const override { return m_savedLineCount; }
    void setReadOnly(ModState state, bool force) override;
    int readOnlyState() const { return m_readOnlyState; }
    using Edit::load;
    bool load(const Path &path) override;
    virtual bool load(const Path &path, const QString &encodingName);
    bool isModified() const override;
    bool isReadOnly() const override { return m_readOnlyState != Writable; }
    bool canEdit() const override;
    QString positionText() const override;
    using QFrame::close;
    bool close(bool alsoDelete) override;
    void setCaption(const QString &caption) override;
    bool isActionEnabled(int code) override;
    virtual void setFilePath(const Path &path, bool onDisk);
    virtual bool saveTo(const Path &path);
    virtual bool saveCopyTo(const Path &path);
    virtual void writeTo(QIODevice *device);
    // Emits message, then shows a warning box over the active window.
    void showWarning(const QString &text);

    // --- printing (CodeEditPrint.cpp)
    void preparePrinting(const PrintContext &context) override;
    int layoutPages(const PrintContext &context) override;
    int pageCount() override;
    void printPage(int page) override;
    int minimumPrintableHeight() const override { return m_printLineSpacing; }

    // The key table: key combination (key | modifiers) to slot signature.
    static void fillKeyMap(QHash<int, QByteArray> &map);
    const QHash<int, QByteArray> &keyMap() const { return m_keyMap; }

    // --- overridable hooks
    virtual int lineMarkKind(int line, QCodeLine *record);
    virtual void setLineMarkKind(int line, int kind);
    virtual int lineNumberDigits();
    virtual int lineNumberValue(int line);
    virtual void viewPastEnd();
    virtual bool expandTemplateWord(const QString &word, int begin, int end);
    virtual bool checkEditable();

public slots:
    virtual void setText(const QString &text);
    virtual void clear();
    virtual void linesChanged();
    virtual void undo();
    virtual void redo();
    virtual void undoAll();
    virtual void redoAll();

    // view
    virtual void setTopLine(int line);
    virtual void setLeftColumn(int column);
    virtual void scrollWindow(int lines);
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void scrollTop();
    virtual void scrollMiddle();
    virtual void scrollBottom();
    virtual void ensureCaretVisible(bool centre = false);
    virtual void increaseTextSize();
    virtual void decreaseTextSize();
    virtual void setOverwrite(bool on);
    virtual void overwriteToggle();
    virtual void viewWhitespace();
    virtual void setMarginsEnabled(bool on);
    virtual void setTopMargin(int lines);
    virtual void setBottomMargin(int lines);
    virtual void setLeftMargin(int columns);
    virtual void setRightMargin(int columns);

    // files
    // A slot like the other file commands, so File > Save reaches the focused editor by name.
    bool save() override;
    virtual bool saveAs();
    virtual bool saveCopyAs();
    virtual bool saveAndClose();
    virtual void toggleReadOnly();
    virtual void checkSyntax();

    // caret movement (CodeEditMovement.cpp)
    virtual void charLeft();
    virtual void charLeftExtend();
    virtual void charRight();
    virtual void charRightExtend();
    virtual void lineUp();
    virtual void lineUpExtend();
    virtual void lineDown();
    virtual void lineDownExtend();
    virtual void lineStart();
    virtual void lineStartExtend();
    virtual void lineEnd();
    virtual void lineEndExtend();
    virtual void documentStart();
    virtual void documentStartExtend();
    virtual void documentEnd();
    virtual void documentEndExtend();
    virtual void pageUp();
    virtual void pageUpExtend();
    virtual void pageDown();
    virtual void pageDownExtend();
    virtual void selectAll();
    virtual void wordLeft();
    virtual void wordLeftExtend();
    virtual void wordRight();
    virtual void wordRightExtend();
    virtual void lineUpChunk();
    virtual void lineDownChunk();
    virtual void textStart();
    virtual void lineNextEnd();
    virtual void topOfWindow();
    virtual void topOfWindowExtend();
    virtual void bottomOfWindow();
    virtual void bottomOfWindowExtend();
    virtual void selectLine();
    virtual void selectWord();
    virtual void limitCursor();
    virtual void gotoLine(int n);
    virtual void gotoLine();
    virtual void downLine();

    // line editing (CodeEditLineEditing.cpp)
    virtual void deleteBack();
    virtual void deleteForward();
    virtual void del();
    virtual void enter();

signals:
    void finished();
    void editorFocused();
    void message(const QString &text);
    void note(const QString &text);
    void dataTipRequested(CodeEdit *edit, int line, const QString &text);
    void marginTipRequested(CodeEdit *edit, int line);
    void renamed(Edit *edit);
    void saved(Edit *edit);
    void numberOfLinesChanged(int line, int delta);
    void readOnlyFileEdit();
    void help(const QString &word);
    void textCut(const QString &text);
    void textCopied(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    virtual void drawContents(QPainter *p);
    void paintLine(QPainter &p, int line, QCodeLine *record);
    void paintLineGutter(QPainter &p, int line, QCodeLine *record);
    void paintSelectionBackground(QPainter &p, int line, const QColor &colour);
    void paintMarginIcon(QPainter &p, int line, const QPixmap &pixmap);
    // Draws units as one glyph per cell from x on the baseline, in the style's font.
    void drawCells(QPainter &p, int x, int baseline, const char16_t *units, int count, int style);
    void drawCaret(QPainter &p, const QCodeBufferPosition &position);
    void toggleCaret(const QCodeBufferPosition &position);
    QRect caretRect(const QCodeBufferPosition &position) const;
    void layoutScrollBars();
    void updateFontMetrics();
    void updateVisibleCounts();
    // Writes the document to the file, reporting a failure; the saved size and line count change
    // only when the document's own file was written.
    bool writeDocument(const QString &fileName, int backupDepth, bool ownFile);

    // Steps of the typing path (CodeEditIndent.cpp): filling virtual space and smart indentation.
    void padLineTo(const QCodeBufferPosition &position);
    void smartIndent(bool force);

    // Typing: one keystroke's text at the caret, merged into the previous step as the undo mode
    // says.
    void typeText(const QString &text);
    // Runs the slot bound to a key combination; false when none is bound.
    bool runKeyBinding(int keyCode);
    // Moves the caret as a command: selection extended or cleared by the flags.
    void moveCaret(QCodeBufferPosition position, bool extend, bool free = false);

    QCodeBuffer m_buffer;
    CodeEditParser *m_parser = nullptr;
    CodeSyntaxChecker *m_syntaxChecker = nullptr;
    int m_readOnlyState = Writable;
    Path m_filePath;
    bool m_onDisk = false;
    QString m_encodingName;
    QString m_savedEncoding;
    LineEnd m_lineEnd = LineEnd::LF;
    int m_savedSize = -1;
    int m_savedLineCount = -1;

    int m_transactionFlags = 0;
    int m_transactionDepth = 0;
    QCodeBufferPosition m_transactionCaret;
    CodeEditTransaction *m_currentTransaction = nullptr;
    bool m_caretNearTop = false;
    bool m_caretNearBottom = false;
    quint64 m_savedMarker = 0;
    QList<CodeEditTransaction *> m_undoList;
    QList<CodeEditTransaction *> m_redoList;

    QScrollBar *m_horizontalScrollBar = nullptr;
    QScrollBar *m_verticalScrollBar = nullptr;
    QFrame *m_scrollCorner = nullptr;
    QHash<int, QByteArray> m_keyMap;
    int m_ascent = 0;
    int m_topLine = 0;
    int m_lineHeight = 1;
    int m_leftColumn = 0;
    int m_charWidth = 1;
    QPoint m_lastMousePos;
    bool m_mouseMoved = false;
    QTimer m_mouseTickTimer;
    QTime m_dragScrollTime = QTime(0, 0);
    bool m_whitespaceVisible = false;
    int m_visibleLines = 1;
    int m_visibleColumns = 0;
    QCodeBufferPosition m_caret;
    int m_selection[4] = {-1, -1, -1, -1};
    int m_wordAnchor[4] = {0, 0, 0, 0};
    QCodeBufferPosition m_goalPosition;
    QFont m_mainFont;
    QFont m_styleFonts[8];
    QRawFont m_rawFonts[8];  // the style fonts for glyph runs placed cell by cell
    QFont m_lineNumberFont;
    int m_digitWidth = 1;
    QTimer m_blinkTimer;
    bool m_caretDrawn = false;
    bool m_caretEnabled = false;
    int m_mouseMode = 0;
    QCodeBufferPosition m_dragStartCaret;
    bool m_dropCaretShown = false;
    bool m_pressedInGutter = false;
    QPoint m_gutterPressPoint;
    int m_executionLine = -1;
    int m_iconGutterWidth = 30;
    bool m_highlightLines = false;
    int m_lineNumberMode = 0;
    int m_errorHighlightMode = 3;
    QString m_tipText;
    int m_wheelRemainder = 0;
    bool m_mateActive = false;
    QCodeBufferPosition m_mateOpenPos;
    QCodeBufferPosition m_mateClosePos;

    QFont m_printFont;
    QFont m_printFonts[8];
    int m_printLineSpacing = 1;
    int m_printAscent = 0;
    PrintContext m_printContext;
    int m_printLinesPerPage = 0;

    static CodeEditColorScheme s_colorScheme;
    static bool s_overwriteMode;
    static bool s_dragDropEnabled;
    static bool s_marginsEnabled;
    static int s_topMargin;
    static int s_bottomMargin;
    static int s_leftMargin;
    static int s_rightMargin;
    static bool s_autoSelect;
    static int s_undoMode;

    // ---------------------------------------------------------------------------------------
    // Caret movement and selection helpers (CodeEditMovement.cpp)
public:
    // Selects the word (or, with skipBlanks, the character) at the caret and puts the caret at
    // its end; skipBlanks first steps over blanks to the nearest word.
    virtual void selectWordAtCaret(bool skipBlanks);
    void setCaretPosition(int column, int line);
    void setSelection(const QCodeBufferRange &range);
    QChar charBeforeCaret() const;
    QCodeBufferPosition lineEndPosition(int offset) const;
    QString wordAtCaret() const;
    // A non-empty one-line selection, else the word at the caret.
    QString currentWord() const;
    // F1 looks the current word up in the help index.
    std::optional<QString> helpKeyword() const override { return currentWord(); }
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

protected:
    // The flags are those the transaction opens and closes with (ClearSelection or ExtendSelection).
    void moveTo(const QCodeBufferPosition &position, int flags, int closeFlags = 0);
    void moveWordLeft(int flags);
    void moveWordRight(int flags);
    void moveLines(int lines, int flags);
    void movePage(int direction, int flags);
    void moveLineStart(int flags);
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Delimiter matching (CodeEditMatch.cpp)
public slots:
    virtual void matchDelimiter();
    virtual void matchDelimiterExtend();

public:
    bool mateActive() const { return m_mateActive; }
    QCodeBufferPosition mateOpenPosition() const { return m_mateOpenPos; }
    QCodeBufferPosition mateClosePosition() const { return m_mateClosePos; }
    // The delimiter nearest the caret and its mate: first before an opening or after a closing
    // delimiter, second after a closing or before an opening mate.
    void findMate(QCodeBufferPosition &first, QCodeBufferPosition &second, bool limitToView, bool &found) const;
    // Searches from (line, column), inclusive, across lines; limit counts the lines looked at.
    bool searchAcrossLines(const QRegularExpression &expression, bool forward, int &column, int &line,
                           int limit) const;

protected:
    void moveToMatchingDelimiter(bool extend);
    // Underlines the pair at the caret when typed is a delimiter and the mode setting allows it.
    void updateMateMatch(QChar typed);
    // Called by endTransaction: in the always-match mode shows the pair at the caret.
    void rearmMateMatch();
    void paintMateMarks(QPainter &p);
    void paintMateMark(QPainter &p, const QCodeBufferPosition &position);
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Bookmarks, breakpoint toggles, templates and help (CodeEditMarks.cpp)
public slots:
    virtual void bookmarkToggle();
    virtual void bookmarkNext();
    virtual void bookmarkPrev();
    virtual void bookmarkFirst();
    virtual void bookmarkLast();
    virtual void bookmarkClearAll();
    virtual void deleteBreakpoint();
    virtual void toggleBreakpoint();
    virtual void toggleBreakpointEnable();
    virtual void expandTemplate();
    void help() override;

public:
    // The first line from `from` on, in steps of `step`, that carries a bookmark; -1 when none.
    int nextMarkedLine(int from, int step) const;
    struct CaretWord
    {
        QString word;
        int begin = 0;
        int end = 0;
    };
    // The word the caret ends or stands on, for template expansion.
    CaretWord wordBeforeCaret() const;

protected:
    // Clears the selection and puts the caret at the start of a line, in one transaction.
    void gotoMarkedLine(int line);
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Keystroke recording, shared by all editors (CodeEditRecording.cpp)
public:
    struct RecordedStep
    {
        int code = 0;
        QString text;
    };
    enum { RecorderIdle = 0, RecorderRecording = 1, RecorderPaused = 2 };
    static void startRecording();
    static void pauseRecording();
    static void resumeRecording();
    static void stopRecording();
    static void cancelRecording();
    static int recorderState() { return s_recorderState; }
    static const QList<RecordedStep> &recording() { return s_recording; }
    static void recordCommand(int code);
    static void recordText(int code, const QString &text);
    // The slot signature a replay code runs; null for codes not in the list.
    static const char *recordedSlot(int code);
    // Replays the recording in this editor.
    virtual void playRecording();

protected:
    // Records a command's code only when it runs as a command of its own, not inside another.
    void recordStep(int code)
    {
        if (m_transactionDepth == 0)
            recordCommand(code);
    }
    static int s_recorderState;
    static QList<RecordedStep> s_recording;
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Mouse, wheel, drag and drop and tips (CodeEditMouse.cpp)
public:
    // Called for a tip receiver answering dataTipRequested or marginTipRequested.
    void addTipText(const QString &text);
    QString tipText() const { return m_tipText; }
    int mouseMode() const { return m_mouseMode; }
    QCodeBufferPosition positionFromPoint(const QPoint &point) const;
    QCodeBufferPosition cellFromPoint(const QPoint &point) const;
    bool isInSelection(const QCodeBufferPosition &position) const;
    // The lines one wheel notch scrolls; the system's figure when not set.
    static void setWheelScrollLines(int lines) { s_wheelScrollLines = lines; }
    static int wheelScrollLines();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Shows the tip for a point, asking the receivers of the tip signals for its text.
    virtual void showTip(const QPoint &point);
    // Ctrl with the mouse; the source editor fills them.
    virtual void ctrlClick(QMouseEvent *event);
    virtual void ctrlMouseMove(QMouseEvent *event);
    // A mouse selection has ended at a global position.
    virtual void selectionReleased(const QPoint &globalPosition);
    // Runs the drag of the selected text; answers the drop action. Tests replace it.
    virtual Qt::DropAction execTextDrag(const QString &text);

private slots:
    void mouseTick();

protected:
    static int s_wheelScrollLines;
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Find, replace and mark (CodeEditFind.cpp)
public slots:
    virtual bool find(QCodeBufferPosition position, const QString &text, bool regExp, bool wholeWord,
                      bool matchCase, bool backward, bool interactive, bool wrap);
    virtual void find();
    virtual void replace();
    virtual void findAgain();
    virtual void replaceNext();
    virtual void replaceAll();
    virtual void markAll();
    virtual void findNext();
    virtual void findPrev();
    virtual void findNextSelected();
    virtual void findPrevSelected();

public:
    const QRegularExpression &lastSearchExpression() const { return m_lastSearchExpression; }
    CodeEditFindDialog *findDialog() const { return m_findDialog; }
    // Marks one line that mark all found; the source editor reaches the bookmarks window.
    virtual void markFoundLine(int line);

protected:
    // The range replace all and mark all work on: the selection when the open dialog says so.
    QCodeBufferRange findScope() const;
    void runFindDialog(int mode);

    QRegularExpression m_lastSearchExpression;
    QRegularExpressionMatch m_lastSearchMatch;
    CodeEditFindDialog *m_findDialog = nullptr;
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Clipboard commands and the clipboard ring (CodeEditClipboard.cpp)
public slots:
    virtual void cut();
    virtual void cutAppend();
    virtual void cutLines();
    virtual void cutLinesAppend();
    virtual void cutMarked();
    virtual void cutMarkedAppend();
    virtual void copy();
    virtual void copyAppend();
    virtual void copyLines();
    virtual void copyLinesAppend();
    virtual void copyMarked();
    virtual void copyMarkedAppend();
    virtual void paste();
    virtual void pasteAsString();
    virtual void pasteAsComment();
    virtual void pasteAsHTML();
    virtual void pasteAll();
    virtual void cycleClipboardRing();
    virtual void insertFile();
    QString makeString(const QString &text);
    QString makeComment(const QString &text);
    QString makeHTML(const QString &text);

public:
    virtual void cutSelection(bool append);
    virtual void cutLine(bool append);
    virtual void copySelection(bool append);
    virtual void copyLine(bool append);
    // The file insertFile asks for; tests and hosts without dialogs replace it.
    static void setInsertFileAsker(std::function<QString(QWidget *)> asker);

protected:
    void cutMarkedLines(bool append);
    void copyMarkedLines(bool append);
    void pasteText(int code, const QString &text);
    void putOnClipboard(const QString &text, bool append);
    // Emits message only outside an edit transaction, so that nested commands report once.
    void showStatus(const QString &text);
    void extendSelectionToLines();
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Line and word editing (CodeEditLineEditing.cpp)
public slots:
    virtual void deleteWordLeft();
    virtual void deleteWordRight();
    virtual void deleteWord();
    virtual void deleteLine();
    virtual void deleteStartOfLine();
    virtual void deleteEndOfLine();
    virtual void deleteSentence();
    virtual void joinLine();
    virtual void breakLine();
    virtual void insertLineAbove();
    virtual void insertLineBelow();
    virtual void transposeLines();
    virtual void transposeWords();
    virtual void deleteTrailingWhitespace();

protected:
    // Where a word move from the caret would stop; the caret itself when it would not move.
    QCodeBufferPosition wordLeftFrom(const QCodeBufferPosition &position) const;
    QCodeBufferPosition wordRightFrom(const QCodeBufferPosition &position) const;
    // Removes what follows the last non-blank character of a line.
    void stripTrailingWhitespace(int line);
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Block formatting (CodeEditFormat.cpp)
public slots:
    virtual void uppercase();
    virtual void lowercase();
    virtual void switchcase();
    virtual void commentSelection();
    virtual void uncommentSelection();
    virtual void sortAscending();
    virtual void sortDescending();
    virtual void alignLeft();
    virtual void alignRight();
    virtual void center();
    virtual void columnize();
    virtual void tabify();
    virtual void untabify();
    virtual void cast(const QString &type);

public:
    virtual void uppercaseSelection();
    virtual void lowercaseSelection();
    virtual void switchcaseSelection();
    virtual void uppercaseChar();
    virtual void lowercaseChar();
    virtual void switchcaseChar();
    // The upper-case form when it differs, else the lower-case form.
    static QChar switchCase(QChar ch);

protected:
    void convertSelection(int kind, QChar (*convert)(QChar));
    void convertChar(int kind, QChar (*convert)(QChar));
    void replaceCharAtCaret(QChar ch);
    void stripLeadingWhitespace(int line);
    void realignSelectedLines(int step, bool retab, int (*indent)(int least, int widest, int width));
    void retabLine(int line, bool useTabs);
    void sortLines(bool descending);
    // Replaces the text of the selected line range by lines, keeping the break after it.
    void replaceLines(const QCodeBufferRange &range, const QStringList &lines);
    void retabLines(int kind, bool useTabs);
    // ---------------------------------------------------------------------------------------

    // ---------------------------------------------------------------------------------------
    // Indentation (CodeEditIndent.cpp)
public slots:
    virtual void tab();
    virtual void backtab();
    virtual void lineIndent();
    virtual void lineOutdent();

public:
    // View width of a line's leading blanks and tabs; 0 for a line below 0.
    int indentWidth(int line) const;
    // View width of the white space a text starts with, counted from view column start.
    int leadingWhitespaceWidth(const QString &text, int start) const;
    // Blanks and tabs covering width view columns from view column startColumn.
    static QString whitespaceString(bool useTabs, int tabSize, int width, int startColumn);
    // The whole lines the selection touches: a selection ending at column 0 leaves its end line out.
    QCodeBufferRange selectedLineRange() const;

protected:
    // Inserts width view columns of white space at a position, rebuilding the run of blanks and
    // tabs it touches.
    void insertWhitespace(bool useTabs, const QCodeBufferPosition &position, int width, bool record);
    void insertIndent(const QCodeBufferPosition &position, int width, bool record);
    void insertIndentAtCaret(int width);
    void setCaretColumn(int column, bool free);
    void indentLine(int line);
    void outdentLine(int line);
    // Removes the leading white space of a line, keeping the caret where it was.
    void removeLeadingWhitespace(int line, int width);
    // Tab and Backtab are editing keys here, never focus moves.
    bool focusNextPrevChild(bool next) override;
    // ---------------------------------------------------------------------------------------

private slots:
    void blinkSlot();
};
