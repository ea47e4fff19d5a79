#pragma once

#include <QWidget>

class QBoxLayout;
class VeskDockHeader;
class VeskTab;
class VeskTabGroup;

// One docking area of the main window: a header and a tab group of tool windows, tabs below.
// Orientation 1 is a vertical site (header above), 0 a horizontal one (header at the left).
class VeskDockSite : public QWidget
{
    Q_OBJECT

public:
    enum Position { TopLeft = 0, MiddleLeft, BottomLeft, Bottom, TopRight, MiddleRight, BottomRight, Floating };

    explicit VeskDockSite(int orientation, QWidget *parent = nullptr, const char *name = nullptr);
    ~VeskDockSite() override;

    VeskTabGroup *tabGroup() const { return m_group; }
    VeskDockHeader *header() const { return m_header; }
    VeskTab *insertTab(QWidget *page, int index, bool visible);
    virtual void setActive(bool active);

    void emitDocked(QWidget *page);
    void emitUndocked(QWidget *page);

    QSize minimumSizeHint() const override;

public slots:
    virtual void hideTab();
    virtual void hideTab(QWidget *page);
    virtual void hideAllTabs();
    virtual void collapseDock();
    virtual void expandDock();

signals:
    void tabHidden(QWidget *page);
    void tabContextMenuRequested(QWidget *page, const QPoint &globalPos);
    void undockedWidget(VeskDockSite *site, QWidget *page);
    void dockedWidget(VeskDockSite *site, QWidget *page);

protected slots:
    void currentTabChanged(QWidget *page);
    void headerContextMenuRequested(const QPoint &globalPos);

private:
    VeskDockHeader *m_header;
    VeskTabGroup *m_group;
    QBoxLayout *m_layout;
};
