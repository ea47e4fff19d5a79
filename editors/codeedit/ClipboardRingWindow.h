#pragma once

#include "editors/codeedit/ClipboardRing.h"

#include <QMap>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QButtonGroup;
class QToolBar;
class QVBoxLayout;

// One text of the clipboard ring: a toggle button up to three lines high showing the first three
// non-empty lines, with a menu to paste or delete it.
class ClipboardToolButton : public QToolButton
{
    Q_OBJECT

public:
    ClipboardToolButton(const QString &text, int id, QWidget *parent);

    QString clipText() const { return m_text; }
    int id() const { return m_id; }
    // The non-empty lines of the text, at most three of them.
    QStringList shownLines() const;
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_id;
};

// The scroll view of the ring, framed in the palette's mid colour.
class ClipboardScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ClipboardScrollView(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The dock window "Clipboard Ring": the texts last cut or copied in the code editors, newest on
// top, one of them selected. The editors paste them one at a time, all at once or cycling through
// them; the program's one ring is clipboardRingWindow. The texts are kept across runs only while
// "Environment/Clipboard Ring/Save" is on: otherwise nothing is stored, and what an earlier run
// stored is wiped.
class ClipboardRingWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClipboardRingWindow(QWidget *parent = nullptr);
    ~ClipboardRingWindow() override;

    // The items' texts oldest first, joined with nothing between them; empty for an empty ring.
    QString allItemsText() const;
    QString currentItemText() const;
    // The next older item, the newest after the oldest.
    void selectPreviousItem();
    // The items' texts, oldest first.
    QStringList clips() const;
    const ClipboardRing &ring() const { return m_ring; }
    // The item buttons from the top (newest) down.
    QList<ClipboardToolButton *> items() const;
    QToolBar *toolBar() const { return m_toolBar; }

public slots:
    void addClipboardItem(const QString &text);
    void clearRing();

signals:
    void pasteText(const QString &text);

private slots:
    void fragmentPaste();
    void fragmentDelete();

private:
    void store();
    void selectButton(int id);

    ClipboardRing m_ring;
    QMap<int, ClipboardToolButton *> m_buttons;
    QToolBar *m_toolBar;
    ClipboardScrollView *m_scroll;
    QWidget *m_group;
    QVBoxLayout *m_groupLayout;
    QButtonGroup *m_exclusive;
};

// Set while the program's ring window exists.
extern ClipboardRingWindow *clipboardRingWindow;
