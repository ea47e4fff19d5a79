#pragma once

#include "ui/controls/VeskLabel.h"

#include <QStringList>
#include <QTextBrowser>

class PropertyAction;
class QContextMenuEvent;
class VeskAction;
class VeskPopupMenu;

// The tip text of the tip-of-the-day window. Its "nextTip" link steps the window on; its context
// menu is the window's.
class PrivateTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit PrivateTextBrowser(QWidget *parent);

protected:
    // The target of a clicked link: "nextTip" steps the window on, any other goes to the toolkit.
    void doSetSource(const QUrl &url, QTextDocument::ResourceType type) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A small dock window with one tip at a time and a "Next tip" link. The tip shown last is stored in
// "Environment/General/Tip of the Day/Index"; start-up picks each day's tip (TipRotation).
class TipOfTheDay : public VeskLabel
{
    Q_OBJECT

public:
    explicit TipOfTheDay(QWidget *parent = nullptr);

    // Shows the tip; an index outside the table shows tip 1 (tip 0 greets the first start only).
    void showTip(int index);
    void setTip(int index) { showTip(index); }

    int currentTip() const { return m_current; }
    const QStringList &tips() const { return m_tips; }
    QString html() const;
    PrivateTextBrowser *browser() const { return m_browser; }
    VeskAction *nextAction() const { return m_next; }
    VeskAction *previousAction() const { return m_previous; }
    PropertyAction *showAtStartupAction() const { return m_showAtStartup; }
    VeskAction *disableAction() const { return m_disable; }
    // The context menu as the window shows it; the caller owns it.
    VeskPopupMenu *contextMenu();

    // The tip a start on the given day shows; see TipRotation::forStart.
    static int indexForStart(const QString &storedDate, int storedIndex, const QDate &today);

public slots:
    void nextTip();
    void prevTip();
    void permanentlyDisableTips();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PrivateTextBrowser *m_browser;
    int m_current = 0;
    QStringList m_tips;
    VeskAction *m_next;
    VeskAction *m_previous;
    PropertyAction *m_showAtStartup;
    VeskAction *m_disable;
};
