#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>

class QStackedWidget;
class QToolButton;
class VeskTab;
class VeskTabBar;

// A tabbed page container: a tab strip and a stack of pages kept in step. Pages that leave the
// stack (closed, deleted or moved into another group) take their tabs with them.
class VeskTabGroup : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(TabPosition tabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(int internalMargin READ internalMargin WRITE setInternalMargin)
    Q_PROPERTY(int currentPage READ currentPageIndex WRITE setCurrentPage)
    Q_PROPERTY(int count READ count)

public:
    enum TabPosition { Top = 0, Bottom = 1 };
    Q_ENUM(TabPosition)
    enum TabHideMode { NeverHide = 0, AlwaysHide = 1, HideWhenSingle = 2 };

    explicit VeskTabGroup(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~VeskTabGroup() override;

    virtual void addTab(QWidget *page, VeskTab *tab);
    virtual VeskTab *addTab(QWidget *page);
    virtual void insertTab(VeskTab *tab, int index);
    virtual void insertTab(QWidget *page, VeskTab *tab, int index);
    virtual VeskTab *insertTab(QWidget *page, int index, bool visible);
    virtual void setCloseButton(bool on);

    VeskTabBar *tabBar() const { return m_bar; }
    void setTabBar(VeskTabBar *bar);
    QStackedWidget *stack() const { return m_stack; }
    QToolButton *closeButton() const { return m_closeButton; }

    // The stack's visible page; null while the group is hidden.
    QWidget *currentPage() const;
    int currentPageIndex() const;
    int indexOf(QWidget *page) const;
    QWidget *page(int index) const;
    int count() const;
    bool isTabShown(QWidget *page) const;
    VeskTab *tabOf(QWidget *page) const;

    TabPosition tabPosition() const { return m_tabPosition; }
    void setTabPosition(TabPosition position);
    TabHideMode tabHideMode() const { return m_hideMode; }
    int internalMargin() const;
    void setInternalMargin(int margin);
    bool isDocumentGroup() const { return m_documentGroup; }
    void setDocumentGroup(bool on) { m_documentGroup = on; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setCurrentPage(int index);
    virtual void showPage(QWidget *page, bool makeCurrent = true);
    virtual void showPage(const QString &caption, bool makeCurrent = true);
    virtual void hidePage(QWidget *page);
    virtual void removePage(QWidget *page);
    void setTabHideMode(VeskTabGroup::TabHideMode mode);

signals:
    void currentChanged(QWidget *page);
    void tabContextMenuRequested(QWidget *page, const QPoint &globalPos);
    void lastTabHidden();
    void childClosed();

protected slots:
    void closePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void showTab(int id);

private:
    void setUpLayout(bool checkOnly = false) const;
    int pageId(QWidget *page) const;

    VeskTabBar *m_bar = nullptr;
    QStackedWidget *m_stack = nullptr;
    mutable bool m_layoutPending = true;
    TabPosition m_tabPosition = Top;
    QToolButton *m_closeButton = nullptr;
    bool m_documentGroup = false;
    TabHideMode m_hideMode = HideWhenSingle;
    // Page identity: pointers are compared only, never followed, so a page being deleted is safe.
    QHash<QWidget *, int> m_ids;
};
