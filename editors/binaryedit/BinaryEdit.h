/*
 * Declares the widget that edits a document byte by byte through a BinaryEditInterface it owns.
 * Movement slots change a cursor and an anchor, both byte offsets, while editing slots change the
 * source and leave entries in an undo list with a current index. View state, history and bookmarks
 * belong to one widget, but insert mode is static and so shared by all editors. Callers steer the
 * widget through its public slots and read the outcome back through the inline getters.
 */
#pragma once

#include "editors/binaryedit/BinaryEditInterface.h"
#include "editors/codeedit/Edit.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QScrollBar;

// One change of the binary editor's undo history.
struct BinaryEditAction
{
    // The values are distinct bits, and the 0 that `kind` starts with matches none of them.
    enum Kind { Insert = 1, Replace = 2, Delete = 4, Resize = 8 };
    int kind = 0;
    unsigned int offset = 0;
    unsigned int oldValue = 0;
    unsigned int newValue = 0;
};

// The editor for raw bytes: an address column, sixteen bytes a row in hexadecimal and as
// characters. Every byte goes through its data source.
class BinaryEdit : public QFrame, public Edit
{
    Q_OBJECT

public:
    // An empty path gives a document of no bytes; placing the cursor in it then adds one zero
    // byte, as the tests show.
    BinaryEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, const Path &path);
    ~BinaryEdit() override;

    // Borrowed pointer: the editor's unique_ptr keeps ownership, so callers must not delete it.
    BinaryEditInterface *source() const { return m_source.get(); }
    // The whole content, read through the data source.
    QByteArray bytes() const;
    unsigned int cursorOffset() const { return m_cursor; }
    unsigned int anchorOffset() const { return m_anchor; }
    unsigned int topOffset() const { return m_topOffset; }
    bool isHighNibble() const { return m_highNibble; }
    bool isTextColumn() const { return m_textColumn; }
    const QList<BinaryEditAction> &history() const { return m_actions; }
    int historyIndex() const { return m_actionIndex; }
    const QList<unsigned int> &bookmarks() const { return m_bookmarks; }
    const QString &lastSearch() const { return m_lastSearch; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    static bool insertMode() { return s_insertMode; }
    static void setInsertMode(bool on) { s_insertMode = on; }
    int visibleRows() const;

    // The main window names untitled documents (named false: no file behind it yet).
    void setFilePath(const Path &path, bool named);
    void setData(const QByteArray &bytes);

    // Chooses one of the clipboard's formats for a paste; empty: paste nothing. Tests install their own.
    using PasteFormatChooser = std::function<QString(QWidget *parent, const QStringList &formats)>;
    static void setPasteFormatChooser(PasteFormatChooser chooser);

    // Edit
    Path path() const override { return m_source->path(); }
    void setReadOnly(ModState state, bool force) override;
    bool load(const Path &path) override;
    bool isModified() const override { return m_source->isModified(); }
    bool isReadOnly() const override { return m_source->isReadOnly(); }
    bool canEdit() const override { return true; }
    // Gives the cursor offset as eight hexadecimal digits: offset 31 reads "At 0000001F", an empty
    // document "At 00000000".
    QString positionText() const override;
    using QFrame::close;
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    bool isActionEnabled(int code) override;

public slots:
    void charLeft();
    void charLeftExtend();
    void charRight();
    void charRightExtend();
    void wordLeft();
    void wordLeftExtend();
    void wordRight();
    void wordRightExtend();
    void lineStart();
    void lineStartExtend();
    void lineEnd();
    void lineEndExtend();
    void lineUp();
    void lineUpExtend();
    void lineDown();
    void lineDownExtend();
    void sectorUp();
    void sectorUpExtend() {}
    void sectorDown();
    void sectorDownExtend() {}
    void pageUp();
    void pageUpExtend() {}
    void pageDown();
    void pageDownExtend() {}
    void documentEnd();
    void documentEndExtend();
    void documentStart();
    void documentStartExtend();
    void scrollUp();
    void scrollDown();
    void scrollWindow(int lines);
    void setTopLine(int line);
    void toggleTextHex();
    void selectAll();

    void setData(QByteArray *bytes);
    void del();
    void undo();
    void redo();
    void paste();
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();
    void deleteBack();
    void deleteForward();
    void find();
    // An offset beyond the end lands on the last byte and adds none: 1000 in a document of 32
    // bytes gives 31.
    void findAddress(unsigned int offset);
    void findNextValue(unsigned int value);
    // Takes one character per byte, so the byte string 0A 0B arrives as the characters U+000A and
    // U+000B.
    void findNextValue(QString text);
    bool save() override;
    bool saveAs();
    bool saveAs(const Path &path);
    void saveAndClose();
    // This overload would hide QWidget's close() without arguments, which is why the
    // using-declaration above brings that one back in.
    bool close(bool alsoDelete) override;

signals:
    void finished();
    void editorFocused();
    void renamed(Edit *edit);
    void saved(Edit *edit);

protected slots:
    void blinkSlot();
    void toggleOverwrite();
    // The tests call this slot, toggleExtendFile and findNext by name through
    // QMetaObject::invokeMethod, so a renamed slot still compiles there but fails at run time.
    void toggleReadOnly();
    void toggleExtendFile();
    void gotoLine();
    void findNext();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Layout
    {
        int cw, h, a, W, X, T;
    };
    Layout layoutMetrics() const;
    void setCursorOffset(unsigned int offset);
    void moveExtending(unsigned int offset);
    bool offsetAt(const QPoint &point, unsigned int &offset);
    void dragTo(const QPoint &point);
    void drawCursor(QPainter &p, const Layout &l);
    uchar byteAt(unsigned int offset) const;
    void recordAction(int kind, unsigned int offset, unsigned int oldValue, unsigned int newValue);
    void clearHistory();
    void pullCursorBack();
    void updateScrollMaximum();
    void syncScrollBar();
    bool typeKey(QKeyEvent *event);
    void restartBlink();
    void moveWithoutGrowing(unsigned int offset);
    bool warn(const QString &name, const QString &title, const QString &text);

    // The inline path(), isModified() and isReadOnly() dereference this without a null check, so
    // it must hold a source whenever they can be called.
    std::unique_ptr<BinaryEditInterface> m_source;
    unsigned int m_topOffset = 0;
    unsigned int m_cursor = 0;
    // The fixed end of the selection: an extending move leaves it in place, a plain move brings it
    // to the cursor.
    unsigned int m_anchor = 0;
    // Tells which of a byte's two hexadecimal digits the cursor is on. One charRight goes from the
    // high digit to the low one, a second to the next byte.
    bool m_highNibble = true;
    bool m_textColumn = false;
    bool m_cursorShown = false;
    int m_focusCount = 0;
    // This pointer and the action pointers below have no initializer, so the constructor must set
    // them before anything reads them.
    QScrollBar *m_scrollBar;
    QTimer m_blinkTimer;
    QHash<int, QByteArray> m_keyMap;
    QList<BinaryEditAction> m_actions;
    // Starts at -1, before the first entry, because the list starts empty.
    int m_actionIndex = -1;
    QList<unsigned int> m_bookmarks;
    QString m_lastSearch;
    QAction *m_extendFileAction;
    QAction *m_textHexAction;
    QAction *m_goToLineAction;

    static bool s_insertMode;
};
