#pragma once

#include <QFontMetrics>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class VeskTabBar;

// One tab of a tab bar: the label and icon of its page.
class VeskTab
{
public:
    VeskTab() = default;
    explicit VeskTab(QWidget *page) : m_page(page) {}
    virtual ~VeskTab();

    QString text() const;
    QPixmap icon() const;   // null when the page has no icon of its own
    QWidget *page() const { return m_page; }
    void setPage(QWidget *page) { m_page = page; }
    QRect rect() const { return m_rect; }
    void setRect(const QRect &rect) { m_rect = rect; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int identifier() const { return m_id; }
    void setIdentifier(int id) { m_id = id; }
    VeskTabBar *bar() const { return m_bar; }
    void setBar(VeskTabBar *bar) { m_bar = bar; }

private:
    QRect m_rect;
    bool m_enabled = true;
    bool m_visible = true;
    int m_id = 0;
    VeskTabBar *m_bar = nullptr;
    QPointer<QWidget> m_page;
};

// The tab strip of a tab group. Keeps a stacking order (last = current) and a visual order, fits
// the tabs into its width by shrinking the widest ones, and lets the user reorder tabs or move a
// page into another group by dragging.
class VeskTabBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab)
    Q_PROPERTY(bool boldCurrentTab READ boldCurrentTab WRITE setBoldCurrentTab)
    Q_PROPERTY(int count READ count)

public:
    explicit VeskTabBar(QWidget *parent = nullptr, const char *name = nullptr);
    ~VeskTabBar() override;

    VeskTab *tab(int id) const;
    VeskTab *tabAt(int index) const;
    int indexOf(int id) const;
    int currentTab() const;
    int count() const { return int(m_visual.size()); }
    int visibleCount() const;
    bool isTabVisible(int id) const;
    const QList<VeskTab *> &stackingList() const { return m_stack; }
    const QList<VeskTab *> &visualList() const { return m_visual; }

    int shape() const { return m_shape; }
    virtual void setShape(int shape);
    bool showIcons() const { return m_showIcons; }
    virtual void setShowIcons(bool show);
    bool boldCurrentTab() const { return m_bold; }
    virtual void setBoldCurrentTab(bool bold);

    // Takes ownership of the tab; returns its new id.
    virtual int addTab(VeskTab *tab);
    virtual int insertTab(VeskTab *tab, int index);
    virtual void removeTab(VeskTab *tab);
    virtual void setTabEnabled(int id, bool enabled);
    virtual void layoutTabs();
    // The one visible tab whose rectangle holds the point; null for none or several.
    virtual VeskTab *selectTab(const QPoint &point) const;

    QSize tabSize(const VeskTab *tab) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Shows the bar and announces its current tab again, visible or not.
    void show();

public slots:
    void setCurrentTab(int id);
    virtual void setCurrentTab(VeskTab *tab);
    void hideTab(int id);
    virtual void hideTab(VeskTab *tab);

signals:
    void selected(int id);
    void lastTabHidden();
    void contextMenuRequested(int id, const QPoint &globalPos);
    void contextMenuRequested(QWidget *page, const QPoint &globalPos);

protected:
    virtual void paint(QPainter *painter, VeskTab *tab, bool selected) const;
    virtual void paintLabel(QPainter *painter, const QRect &rect, VeskTab *tab, bool selected) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const QFontMetrics &metricsFor(const VeskTab *tab, bool current) const;

    QList<VeskTab *> m_stack;
    QList<VeskTab *> m_visual;   // owns the tabs
    int m_nextId = 0;
    VeskTab *m_pressedTab = nullptr;
    QPointer<QWidget> m_pressedPage;
    int m_shape = 0;
    bool m_showIcons = true;
    bool m_bold = false;
    QFontMetrics m_normalMetrics;
    QFontMetrics m_boldMetrics;
};
