/*
 * Stacks a dock header and a tab group in one box layout and connects their signals, so the
 * header's buttons act on the group. A close click goes to hideTab(), which hides the current page
 * and reports it through tabHidden. Collapse and expand clicks hide or show the group and set or
 * lift a height limit. The site starts hidden and hides again when the group signals
 * lastTabHidden; nothing here shows it, so that is up to its user.
 */
#include "ui/widgets/VeskDockSite.h"

#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QBoxLayout>

VeskDockSite::VeskDockSite(int orientation, QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    hide();
    setFocusPolicy(Qt::NoFocus);
    const bool vertical = orientation == 1;
    // The cast gives both branches of the conditional a common pointer type; without it the
    // expression doesn't compile.
    m_layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_header = new VeskDockHeader(!vertical, this);
    m_layout->addWidget(m_header);
    m_header->setExpandState(2);
    m_group = new VeskTabGroup(this);
    m_group->setTabPosition(VeskTabGroup::Bottom);
    m_layout->addWidget(m_group);

    connect(m_group, &VeskTabGroup::currentChanged, this, &VeskDockSite::currentTabChanged);
    connect(m_group, &VeskTabGroup::lastTabHidden, this, &QWidget::hide);
    // qOverload<> picks the hideTab() without arguments, the overload that emits tabHidden.
    connect(m_header, &VeskDockHeader::closeClicked, this, qOverload<>(&VeskDockSite::hideTab));
    connect(m_header, &VeskDockHeader::collapseClicked, this, &VeskDockSite::collapseDock);
    connect(m_header, &VeskDockHeader::expandClicked, this, &VeskDockSite::expandDock);
    connect(m_group, &VeskTabGroup::tabContextMenuRequested, this, &VeskDockSite::tabContextMenuRequested);
    connect(m_header, &VeskDockHeader::contextMenuRequested, this, &VeskDockSite::headerContextMenuRequested);
    m_header->setFocusPolicy(Qt::ClickFocus);
    m_header->setFocusProxy(m_group);
}

VeskDockSite::~VeskDockSite() = default;

VeskTab *VeskDockSite::insertTab(QWidget *page, int index, bool visible)
{
    return m_group->insertTab(page, index, visible);
}

void VeskDockSite::setActive(bool active)
{
    m_header->setActive(active);
}

void VeskDockSite::emitDocked(QWidget *page)
{
    emit dockedWidget(this, page);
}

void VeskDockSite::emitUndocked(QWidget *page)
{
    emit undockedWidget(this, page);
}

QSize VeskDockSite::minimumSizeHint() const
{
    return m_header->minimumSizeHint();
}

void VeskDockSite::hideTab()
{
    QWidget *page = m_group->currentPage();
    if (!page || !m_group->isTabShown(page))
        return;
    m_group->hidePage(page);
    emit tabHidden(page);
}

// Hides the page without emitting tabHidden, unlike the overload for the current page.
void VeskDockSite::hideTab(QWidget *page)
{
    m_group->hidePage(page);
}

void VeskDockSite::hideAllTabs()
{
    // Each pass must lower the visible count, as hideTab() returns without effect when there is no
    // shown current page.
    while (m_group->tabBar()->visibleCount() > 0) {
        const int before = m_group->tabBar()->visibleCount();
        hideTab();
        if (m_group->tabBar()->visibleCount() == before)
            break;   // no current page to hide (the site is hidden)
    }
}

void VeskDockSite::collapseDock()
{
    m_group->hide();
    m_header->setExpandState(1);
    m_layout->invalidate();
    updateGeometry();
    setMaximumHeight(m_header->minimumSizeHint().height());
}

void VeskDockSite::expandDock()
{
    // isHidden() tells whether the group itself was hidden, so this works while the whole site is
    // invisible. An expanded site keeps its maximum size.
    if (!m_group->isHidden())
        return;
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_group->show();
    m_header->setExpandState(2);
}

void VeskDockSite::currentTabChanged(QWidget *page)
{
    m_header->setWindowTitle(page ? page->windowTitle() : QString());
}

void VeskDockSite::headerContextMenuRequested(const QPoint &globalPos)
{
    if (QWidget *page = m_group->currentPage())
        emit tabContextMenuRequested(page, globalPos);
}
