/*
 * Pairs a tab bar with a stack of pages and keeps the two in step. m_ids maps each page to the id
 * its tab got from the bar and links them in both directions. A selection in the bar returns
 * through its selected signal to showTab, which raises the page, while adding, hiding and removing
 * start here and are passed to the bar. An event filter on the stack notices pages that are
 * deleted or reparented. setUpLayout then places bar, pages and close button.
 */
#include "ui/widgets/VeskTabGroup.h"

#include "ui/widgets/VeskTabBar.h"

#include <QChildEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

VeskTabGroup::VeskTabGroup(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Midlight));
    setPalette(pal);
    setAutoFillBackground(true);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("tab pages"));
    QPalette stackPalette = m_stack->palette();
    stackPalette.setColor(QPalette::Window, stackPalette.color(QPalette::Dark));
    m_stack->setPalette(stackPalette);
    m_stack->setAutoFillBackground(true);
    m_stack->installEventFilter(this);

    // Needs m_stack to exist, because setTabBar already runs setUpLayout.
    setTabBar(new VeskTabBar(this, "tab control"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setUpLayout();
}

VeskTabGroup::~VeskTabGroup()
{
    // The pages are destroyed later, by the base class; without this their ChildRemoved events
    // would reach a group whose own members are gone.
    m_stack->removeEventFilter(this);
}

int VeskTabGroup::pageId(QWidget *page) const
{
    return m_ids.value(page, -1);
}

void VeskTabGroup::setTabBar(VeskTabBar *bar)
{
    if (!bar || bar == m_bar)
        return;
    if (bar->parentWidget() != this) {
        bar->setParent(this);
        bar->move(0, 0);
        // Reparenting hides a widget. The qualified call shows it again without the selected
        // signal of VeskTabBar::show.
        bar->QWidget::show();
    }
    delete m_bar;
    m_bar = bar;
    // The bar's own proxy is the page of its current tab, so focus given to the group ends there.
    setFocusProxy(bar);
    connect(bar, &VeskTabBar::selected, this, &VeskTabGroup::showTab);
    connect(bar, qOverload<QWidget *, const QPoint &>(&VeskTabBar::contextMenuRequested), this,
            &VeskTabGroup::tabContextMenuRequested);
    connect(bar, &VeskTabBar::lastTabHidden, this, &VeskTabGroup::lastTabHidden);
    setUpLayout();
}

void VeskTabGroup::addTab(QWidget *page, VeskTab *tab)
{
    tab->setEnabled(true);
    // Must come before the bar takes the tab, since the bar installs its event filter on the page
    // and measures its title.
    tab->setPage(page);
    const int id = m_bar->addTab(tab);
    m_ids.insert(page, id);
    m_stack->addWidget(page);
    m_stack->show();
    setUpLayout();
}

VeskTab *VeskTabGroup::addTab(QWidget *page)
{
    if (VeskTab *existing = tabOf(page))
        return existing;
    auto *tab = new VeskTab(page);
    addTab(page, tab);
    return tab;
}

// Refuses a tab without a page and a page that is already here; the caller then still owns the
// tab.
void VeskTabGroup::insertTab(VeskTab *tab, int index)
{
    QWidget *page = tab->page();
    if (!page || pageId(page) >= 0)
        return;
    tab->setEnabled(true);
    const int id = m_bar->insertTab(tab, index);
    m_ids.insert(page, id);
    m_stack->addWidget(page);
    setUpLayout();
}

void VeskTabGroup::insertTab(QWidget *page, VeskTab *tab, int index)
{
    if (pageId(page) >= 0)
        return;
    tab->setEnabled(true);
    tab->setPage(page);
    const int id = m_bar->insertTab(tab, index);
    m_ids.insert(page, id);
    m_stack->addWidget(page);
    setUpLayout();
}

VeskTab *VeskTabGroup::insertTab(QWidget *page, int index, bool visible)
{
    if (VeskTab *existing = tabOf(page))
        return existing;
    auto *tab = new VeskTab;
    tab->setVisible(visible);
    insertTab(page, tab, index);
    return tab;
}

void VeskTabGroup::setCloseButton(bool on)
{
    if (on && !m_closeButton) {
        m_closeButton = new QToolButton(this);
        m_closeButton->setIcon(style()->standardIcon(QStyle::SP_DockWidgetCloseButton, nullptr, this));
        m_closeButton->setIconSize(QSize(8, 8));
        m_closeButton->setFixedSize(14, 14);
        m_closeButton->setAutoRaise(true);
        QPalette pal = m_closeButton->palette();
        pal.setColor(QPalette::Button, pal.color(QPalette::Midlight));
        m_closeButton->setPalette(pal);
        m_closeButton->setToolTip(tr("Close"));
        connect(m_closeButton, &QToolButton::clicked, this, &VeskTabGroup::closePage);
    } else if (!on && m_closeButton) {
        delete m_closeButton;
        m_closeButton = nullptr;
    }
    setUpLayout();
}

// Null while the group is hidden, so closePage does nothing then.
QWidget *VeskTabGroup::currentPage() const
{
    return isVisible() ? m_stack->currentWidget() : nullptr;
}

int VeskTabGroup::currentPageIndex() const
{
    const int id = m_bar->currentTab();
    return id < 0 ? -1 : m_bar->indexOf(id);
}

int VeskTabGroup::indexOf(QWidget *page) const
{
    const int id = pageId(page);
    return id < 0 ? -1 : m_bar->indexOf(id);
}

QWidget *VeskTabGroup::page(int index) const
{
    VeskTab *tab = m_bar->tabAt(index);
    return tab ? tab->page() : nullptr;
}

int VeskTabGroup::count() const
{
    return m_bar->count();
}

VeskTab *VeskTabGroup::tabOf(QWidget *page) const
{
    const int id = pageId(page);
    return id < 0 ? nullptr : m_bar->tab(id);
}

bool VeskTabGroup::isTabShown(QWidget *page) const
{
    VeskTab *tab = tabOf(page);
    return tab && tab->isVisible();
}

void VeskTabGroup::setTabPosition(TabPosition position)
{
    if (position == m_tabPosition)
        return;
    m_tabPosition = position;
    m_bar->setShape(position == Bottom ? 1 : 0);
    m_bar->layoutTabs();
    setUpLayout();
}

void VeskTabGroup::setTabHideMode(TabHideMode mode)
{
    m_hideMode = mode;
    setUpLayout();
}

int VeskTabGroup::internalMargin() const
{
    return m_stack->contentsMargins().left();
}

void VeskTabGroup::setInternalMargin(int margin)
{
    m_stack->setContentsMargins(margin, margin, margin, margin);
    setUpLayout();
}

// Sets the visibility of bar and button, then the geometry. In a hidden group the geometry waits:
// m_layoutPending is set and showEvent calls again. With checkOnly and nothing pending, only the
// visibility is updated. In contents of 400x300 a strip 21 high puts the pages at y 21 with height
// 279; at the bottom the pages get 277 and the strip starts at 278, with one free row above and
// below it.
void VeskTabGroup::setUpLayout(bool checkOnly) const
{
    switch (m_hideMode) {
    // The bar's show emits selected on each call, so even a relayout can run showTab and emit
    // currentChanged.
    case NeverHide: m_bar->show(); break;
    case AlwaysHide: m_bar->hide(); break;
    case HideWhenSingle:
        if (m_bar->visibleCount() > 1)
            m_bar->show();
        else
            m_bar->hide();
        break;
    }
    if (m_closeButton)
        m_closeButton->setVisible(m_hideMode != AlwaysHide && m_bar->count() > 0);

    if (checkOnly && !m_layoutPending)
        return;
    if (!isVisible()) {
        m_layoutPending = true;
        return;
    }
    const QRect cr = contentsRect();
    const int cw = cr.width();
    const int ch = cr.height();
    const bool barShown = !m_bar->isHidden();
    QSize strip = barShown ? m_bar->sizeHint() : QSize(0, 0);
    // tw serves only the alignment. The bar gets the full width, less the button's share, so
    // squeezed tabs can widen again when there is room.
    const int tw = std::min(strip.width(), cw);
    const int th = strip.height();
    int x0 = layoutDirection() == Qt::RightToLeft ? cw - tw - 2 : 0;
    int stripY = 0, stackY = th, stackH = ch - th;
    if (m_tabPosition == Bottom) {
        stripY = ch - 1 - th;
        stackY = 0;
        stackH = barShown ? ch - th - 2 : ch;
    }
    const int align = style()->styleHint(QStyle::SH_TabBar_Alignment, nullptr, this);
    if (!(align & Qt::AlignLeft) && align != 0 && tw < cw) {
        if (align & Qt::AlignHCenter)
            x0 += cw / 2 - tw / 2;
        else if (align & Qt::AlignRight)
            x0 += cw - tw;
    }
    int reserve = 0;
    if (m_closeButton && !m_closeButton->isHidden()) {
        m_closeButton->setGeometry(cr.left() + width() - 24 + x0, cr.top() + stripY + (th - 14) / 2, 14, 14);
        reserve = 19;
    }
    m_bar->setGeometry(cr.left() + x0, cr.top() + stripY, cw - reserve, th);
    m_stack->setGeometry(cr.left(), cr.top() + stackY, cw, stackH);
    m_layoutPending = false;
    if (!checkOnly)
        const_cast<VeskTabGroup *>(this)->update();
}

// The tabs claim at most 200 pixels of width, as the bar can squeeze them: pages 120 wide and tabs
// 350 wide give 200.
QSize VeskTabGroup::sizeHint() const
{
    if (!m_layoutPending)
        setUpLayout(true);
    const QSize s = m_stack->sizeHint();
    const QSize b = m_bar->sizeHint();
    return QSize(std::max(s.width(), std::min(b.width(), 200)), s.height() + std::min(b.height(), 200));
}

QSize VeskTabGroup::minimumSizeHint() const
{
    if (!m_layoutPending)
        setUpLayout(true);
    const QSize s = m_stack->minimumSizeHint();
    const QSize b = m_bar->minimumSizeHint();
    return QSize(std::max(s.width(), b.width()), s.height() + b.height());
}

void VeskTabGroup::showTab(int id)
{
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
        if (it.value() != id || m_stack->indexOf(it.key()) < 0)
            continue;
        m_stack->setCurrentWidget(it.key());
        emit currentChanged(it.key());
        return;
    }
}

// Without makeCurrent the tab is selected just to unhide it, since setCurrentTab makes it visible,
// and the former tab is then selected again; if they differ, both changes are signalled. With
// makeCurrent, currentChanged can arrive more than once for the same page.
void VeskTabGroup::showPage(QWidget *page, bool makeCurrent)
{
    const int id = pageId(page);
    if (id < 0)
        return;
    if (makeCurrent) {
        if (m_stack->currentWidget() != page)
            m_stack->setCurrentWidget(page);
        m_bar->setCurrentTab(id);
        setUpLayout();
        emit currentChanged(page);
        return;
    }
    const int current = m_bar->currentTab();
    m_bar->setCurrentTab(id);
    if (current >= 0)
        m_bar->setCurrentTab(current);
    setUpLayout();
}

void VeskTabGroup::showPage(const QString &caption, bool makeCurrent)
{
    const QList<QWidget *> pages = m_stack->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *page : pages)
        if (page->windowTitle() == caption)
            showPage(page, makeCurrent);
}

// The page stays in m_stack and m_ids, so showPage can bring its tab back.
void VeskTabGroup::hidePage(QWidget *page)
{
    const int id = pageId(page);
    if (id < 0)
        return;
    m_bar->hideTab(id);
    setUpLayout();
}

// The order matters. Disabling the current tab first makes the bar pick the nearest enabled one
// and signal it, so another page is raised before this one leaves. m_ids drops the page before
// removeTab, which may emit selected and so have showTab search the map. The page is not deleted,
// as QStackedWidget only lets go of it.
void VeskTabGroup::removePage(QWidget *page)
{
    const int id = pageId(page);
    if (id < 0)
        return;
    m_bar->setTabEnabled(id, false);
    m_stack->removeWidget(page);
    m_ids.remove(page);
    if (VeskTab *tab = m_bar->tab(id))
        m_bar->removeTab(tab);
    setUpLayout();
}

void VeskTabGroup::setCurrentPage(int index)
{
    VeskTab *tab = m_bar->tabAt(index);
    if (!tab)
        return;
    m_bar->setCurrentTab(tab);
    // setCurrentTab sends no signal for a tab that was already current, so the page is raised here
    // as well.
    showTab(m_bar->currentTab());
    if (QWidget *page = currentPage())
        page->setFocus(Qt::OtherFocusReason);
}

void VeskTabGroup::closePage()
{
    if (QWidget *page = currentPage()) {
        // An accepted close now deletes the page, and eventFilter drops its tab when it leaves the
        // stack. A page that refuses to close stays.
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->close();
    }
}

bool VeskTabGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack) {
        // Also arrives when a page is reparented, as in a drag to another group. Pages already
        // taken out by removePage are missing from m_ids, so they are not handled twice.
        if (event->type() == QEvent::ChildRemoved) {
            // A page being deleted is no longer a widget here: find it by address.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            QWidget *page = nullptr;
            for (auto it = m_ids.cbegin(); it != m_ids.cend() && !page; ++it)
                if (static_cast<QObject *>(it.key()) == child)
                    page = it.key();
            if (page) {
                // Sent before the removal, so count() still includes the page in the connected
                // slots.
                emit childClosed();
                removePage(page);
                if (m_bar->visibleCount() == 0)
                    emit lastTabHidden();
                return true;
            }
        } else if (event->type() == QEvent::ShowToParent) {
            setUpLayout();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VeskTabGroup::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    setUpLayout();
}

void VeskTabGroup::showEvent(QShowEvent *)
{
    setUpLayout();
}

void VeskTabGroup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        m_stack->setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
        setUpLayout();
    }
    QFrame::changeEvent(event);
}

void VeskTabGroup::paintEvent(QPaintEvent *event)
{
    // A plain box frame is painted as a ring in the Mid colour, the frame rectangle minus its
    // inside: with line width 2, 100x50 minus 96x46. There is no pen, because an outline would
    // make each part a pixel larger.
    if (frameShape() == QFrame::Box && frameShadow() == QFrame::Plain && lineWidth() > 0) {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Mid));
        const QRect r = frameRect();
        const int lw = lineWidth();
        QRegion ring(r);
        ring -= QRegion(r.adjusted(lw, lw, -lw, -lw));
        for (const QRect &part : ring)
            p.drawRect(part);
        return;
    }
    QFrame::paintEvent(event);
}
