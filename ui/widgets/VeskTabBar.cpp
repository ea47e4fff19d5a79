/*
 * Lays out, paints and handles the mouse for a strip of tabs, each standing for a page widget that
 * the bar does not own. m_visual and m_stack hold the same tab pointers, one in screen order and
 * one in order of use. layoutTabs stores a rectangle in each tab, and hit tests, size hints and
 * painting read those rectangles, so a change of text, order or visibility needs a new layout
 * first. setCurrentTab reorders m_stack and emits selected, by which an owner raises the page.
 */
#include "ui/widgets/VeskTabBar.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

QFont boldFont(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

VeskTab::~VeskTab()
{
    m_bar = nullptr;
}

QString VeskTab::text() const
{
    return m_page ? m_page->windowTitle() : QString();
}

QPixmap VeskTab::icon() const
{
    // windowIcon falls back to an inherited icon when a page has none; the attribute tells the two
    // apart, so such tabs show no icon.
    if (!m_page || !m_page->testAttribute(Qt::WA_SetWindowIcon))
        return QPixmap();
    const QIcon icon = m_page->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    return icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

VeskTabBar::VeskTabBar(QWidget *parent, const char *name)
    : QWidget(parent), m_normalMetrics(font()), m_boldMetrics(boldFont(font()))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Qt will not clear the background first, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

VeskTabBar::~VeskTabBar()
{
    // m_stack only repeats the pointers in m_visual, so one pass frees each tab once. Pages may
    // outlive the bar and must lose its event filter.
    for (VeskTab *t : m_visual) {
        if (t->page())
            t->page()->removeEventFilter(this);
        delete t;
    }
}

VeskTab *VeskTabBar::tab(int id) const
{
    for (VeskTab *t : m_visual)
        if (t->identifier() == id)
            return t;
    return nullptr;
}

VeskTab *VeskTabBar::tabAt(int index) const
{
    return index >= 0 && index < m_visual.size() ? m_visual.at(index) : nullptr;
}

int VeskTabBar::indexOf(int id) const
{
    for (int i = 0; i < m_visual.size(); ++i)
        if (m_visual.at(i)->identifier() == id)
            return i;
    return -1;
}

int VeskTabBar::currentTab() const
{
    return m_stack.isEmpty() ? -1 : m_stack.last()->identifier();
}

int VeskTabBar::visibleCount() const
{
    return int(std::count_if(m_visual.begin(), m_visual.end(), [](VeskTab *t) { return t->isVisible(); }));
}

bool VeskTabBar::isTabVisible(int id) const
{
    const VeskTab *t = tab(id);
    return t && t->isVisible();
}

void VeskTabBar::setShape(int shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void VeskTabBar::setShowIcons(bool show)
{
    m_showIcons = show;
    update();
}

void VeskTabBar::setBoldCurrentTab(bool bold)
{
    m_bold = bold;
    update();
}

int VeskTabBar::addTab(VeskTab *tab)
{
    return insertTab(tab, -1);
}

int VeskTabBar::insertTab(VeskTab *tab, int index)
{
    const int id = m_nextId++;
    tab->setIdentifier(id);
    tab->setBar(this);
    // The front of the stack is furthest from current, so a new tab does not take over the
    // selection. Only in an empty bar does it become current, and then without a selected signal.
    m_stack.prepend(tab);
    if (index >= 0 && index <= m_visual.size())
        m_visual.insert(index, tab);
    else
        m_visual.append(tab);
    if (tab->page())
        tab->page()->installEventFilter(this);
    layoutTabs();
    return id;
}

void VeskTabBar::removeTab(VeskTab *tab)
{
    if (!m_visual.contains(tab))
        return;
    setFocusProxy(nullptr);
    if (tab->page())
        tab->page()->removeEventFilter(this);
    if (m_pressedTab == tab) {
        m_pressedTab = nullptr;
        m_pressedPage = nullptr;
    }
    tab->setBar(nullptr);
    m_stack.removeAll(tab);
    m_visual.removeAll(tab);
    delete tab;
    // Finds the most recently current tab that is visible. If it already ends the stack,
    // setCurrentTab lays out again but sends no selected signal.
    for (int i = int(m_stack.size()) - 1; i >= 0; --i) {
        VeskTab *t = m_stack.at(i);
        if (t->isVisible()) {
            setCurrentTab(t);
            if (t->page())
                t->page()->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void VeskTabBar::setCurrentTab(int id)
{
    if (VeskTab *t = tab(id))
        setCurrentTab(t);
}

void VeskTabBar::setCurrentTab(VeskTab *t)
{
    if (!t || !m_visual.contains(t))
        return;
    t->setVisible(true);
    setFocusProxy(t->page());
    if (!m_stack.isEmpty() && m_stack.last() == t) {
        layoutTabs();
        update();
        return;
    }
    m_stack.removeAll(t);
    m_stack.append(t);
    layoutTabs();
    update();
    emit selected(t->identifier());
}

void VeskTabBar::hideTab(int id)
{
    if (VeskTab *t = tab(id))
        hideTab(t);
}

// Keeps the tab in both lists, so setCurrentTab can bring it back, and selects the nearest visible
// neighbour, right side first: in A B C, hiding B selects C and hiding C selects B. This happens
// even if the hidden tab was not current.
void VeskTabBar::hideTab(VeskTab *t)
{
    const int index = int(m_visual.indexOf(t));
    if (index < 0)
        return;
    t->setVisible(false);
    VeskTab *next = nullptr;
    for (int i = index + 1; i < m_visual.size() && !next; ++i)
        if (m_visual.at(i)->isVisible())
            next = m_visual.at(i);
    for (int i = index - 1; i >= 0 && !next; --i)
        if (m_visual.at(i)->isVisible())
            next = m_visual.at(i);
    if (next)
        setCurrentTab(next);
    else
        emit lastTabHidden();
}

// Disabling the current tab passes the selection to the enabled tab with the closest centre. With
// centres at x 30, 90 and 140 in one row, disabling the middle tab compares 3600 with 2500 and
// picks the last. On a tie the tab earlier in m_stack wins.
void VeskTabBar::setTabEnabled(int id, bool enabled)
{
    VeskTab *t = tab(id);
    if (!t || t->isEnabled() == enabled)
        return;
    t->setEnabled(enabled);
    QRect dirty = t->rect();
    if (!enabled && currentTab() == id) {
        const QPoint c = t->rect().center();
        VeskTab *best = nullptr;
        long long bestDistance = 0;
        for (VeskTab *other : m_stack) {
            if (!other->isEnabled())
                continue;
            const QPoint d = other->rect().center() - c;
            const long long distance = (long long)d.x() * d.x() + (long long)d.y() * d.y();
            if (!best || distance < bestDistance) {
                best = other;
                bestDistance = distance;
            }
        }
        if (best) {
            m_stack.removeAll(best);
            m_stack.append(best);
            dirty |= best->rect();
            // The stack was reordered here without setCurrentTab, so the signal must be sent by
            // hand for the page to follow.
            emit selected(best->identifier());
        }
    }
    update(dirty);
}

const QFontMetrics &VeskTabBar::metricsFor(const VeskTab *, bool current) const
{
    return current && m_bold ? m_boldMetrics : m_normalMetrics;
}

// Hidden tabs get an invalid size. A 50 pixel text with a 16 pixel icon takes 20 + 50 + 9 = 79
// pixels, without an icon 58 + 9 = 67. These paddings must cover the offsets in paintLabel, or
// labels get elided.
QSize VeskTabBar::tabSize(const VeskTab *t) const
{
    if (!t->isVisible())
        return QSize(-1, -1);
    const bool current = !m_stack.isEmpty() && m_stack.last() == t;
    const QFontMetrics &fm = metricsFor(t, current);
    int tw = fm.horizontalAdvance(t->text());
    int iw = 0;
    int ih = 16;
    const QPixmap icon = m_showIcons ? t->icon() : QPixmap();
    if (!icon.isNull()) {
        iw = icon.width() + 4;
        ih = icon.height();
    } else {
        tw += 8;
    }
    return QSize(iw + tw + 9, std::max(ih, fm.height()) + 5);
}

// Places the visible tabs side by side from x = 4, all as high as the tallest. If they do not fit,
// the widest shrink together, one pixel a pass: widths 100, 60 and 40 in a bar of 158 may sum to
// 150, so 100 drops to 60, then both 60s to 55, giving 55, 55 and 40. Repainting is left to the
// callers.
void VeskTabBar::layoutTabs()
{
    if (m_visual.isEmpty())
        return;
    int x = 4;
    QRect united;
    for (VeskTab *t : m_visual) {
        if (t->isVisible()) {
            const QRect r(QPoint(x, 0), tabSize(t));
            t->setRect(r);
            x += r.width();
            united |= r;
        } else {
            t->setRect(QRect());
        }
    }
    if (width() - united.right() - 4 >= 0) {
        for (VeskTab *t : m_visual) {
            QRect r = t->rect();
            r.setHeight(united.height());
            t->setRect(r);
        }
        return;
    }
    std::vector<int> widths;
    for (VeskTab *t : m_visual)
        if (t->isVisible())
            widths.push_back(t->rect().width());
    int m = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    auto sum = [&] {
        int s = 0;
        for (int w : widths)
            s += w;
        return s;
    };
    // Widths may pass below zero in a tiny bar. With no visible tab the sum stays 0, and only the
    // lower bound on m ends the loop.
    while (4 + sum() > width() - 4 && m > -width() - 1000) {
        for (int &w : widths)
            if (w >= m)
                --w;
        --m;
    }
    x = 4;
    size_t i = 0;
    for (VeskTab *t : m_visual) {
        if (t->isVisible()) {
            t->setRect(QRect(x, 0, widths[i], united.height()));
            x += widths[i++];
        } else {
            t->setRect(QRect(0, 0, 0, united.height()));
        }
    }
}

VeskTab *VeskTabBar::selectTab(const QPoint &point) const
{
    VeskTab *found = nullptr;
    for (VeskTab *t : m_visual) {
        if (!t->isVisible() || !t->rect().contains(point))
            continue;
        if (found)
            return nullptr;
        found = t;
    }
    return found;
}

// Built from the rectangles of the last layout, so squeezed tabs give a smaller width than their
// texts need; without tabs it is 0x0.
QSize VeskTabBar::sizeHint() const
{
    QRect united;
    for (VeskTab *t : m_visual)
        united = united.united(t->rect());
    return united.size().expandedTo(QSize(0, 0));
}

QSize VeskTabBar::minimumSizeHint() const
{
    return QSize(75, sizeHint().height());
}

// QWidget::show is not virtual, so the signal is sent only by calls through VeskTabBar; a call
// qualified as QWidget::show stays silent.
void VeskTabBar::show()
{
    QWidget::show();
    if (currentTab() >= 0)
        emit selected(currentTab());
}

bool VeskTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange) {
        layoutTabs();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void VeskTabBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    VeskTab *t = selectTab(event->position().toPoint());
    if (!t || !t->isEnabled())
        return;
    m_pressedTab = t;
    m_pressedPage = t->page();
    setCurrentTab(t);
    if (t->page())
        t->page()->setFocus(Qt::MouseFocusReason);
}

// Qt sends the moves of a drag to the bar that got the press, so the bar under the pointer is
// looked up by global position. Over a tab of a group without the page, the page moves there; over
// another tab of its own bar, the order changes; away from tabs, the page is hidden and the drag
// ends.
void VeskTabBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    VeskTabBar *targetBar = qobject_cast<VeskTabBar *>(QApplication::widgetAt(global));
    VeskTab *target = targetBar ? targetBar->selectTab(targetBar->mapFromGlobal(global)) : nullptr;
    if (!target) {
        if (m_pressedTab) {
            if (m_pressedPage)
                m_pressedPage->hide();
            m_pressedTab = nullptr;
            m_pressedPage = nullptr;
        }
        layoutTabs();
        return;
    }
    if (!m_pressedTab || target == m_pressedTab || !m_pressedPage)
        return;
    auto *group = qobject_cast<VeskTabGroup *>(targetBar->parentWidget());
    if (group && group->indexOf(m_pressedPage) < 0) {
        // insertTab reparents the page, whereupon its old group calls removeTab, which deletes the
        // old tab and clears the pressed fields. So the page pointer is copied first and both
        // fields are set again afterwards. From then on m_pressedTab belongs to targetBar.
        QWidget *page = m_pressedPage;
        VeskTab *moved = group->insertTab(page, targetBar->indexOf(target->identifier()), true);
        m_pressedTab = moved;
        m_pressedPage = page;
        targetBar->setCurrentTab(moved);
        return;
    }
    QList<VeskTab *> &visual = targetBar->m_visual;
    const int from = int(visual.indexOf(m_pressedTab));
    const int to = int(visual.indexOf(target));
    if (from < 0 || to < 0)
        return;
    // Dragging A onto C turns A B C into B C A. m_stack is untouched, so the current tab stays
    // current.
    visual.move(from, to);
    targetBar->layoutTabs();
    targetBar->update();
}

void VeskTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
    } else if (m_pressedTab) {
        VeskTab *t = selectTab(pos);
        VeskTab *pressed = m_pressedTab;
        m_pressedTab = nullptr;
        m_pressedPage = nullptr;
        // The style hint is itself an event type, so this selects only in styles that choose tabs
        // on release.
        if (t == pressed && event->type() == style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, this))
            setCurrentTab(t);
    }
    if (!event->isAccepted() && event->button() == Qt::RightButton) {
        if (VeskTab *t = selectTab(pos)) {
            setCurrentTab(t);
            const QPoint global = event->globalPosition().toPoint();
            emit contextMenuRequested(currentTab(), global);
            emit contextMenuRequested(t->page(), global);
        }
    }
}

void VeskTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTabs();
}

void VeskTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        layoutTabs();
    QWidget::changeEvent(event);
}

// The edge line facing the pages is drawn first and the tabs over it, which leaves the selected
// tab open towards its page. Going through m_stack paints the current tab last, as paint needs.
void VeskTabBar::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const int w = width();
    const int h = height();
    p.fillRect(rect(), pal.color(QPalette::Midlight));
    if (m_shape == 0) {
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(0, h - 1, w, h - 1);
    } else {
        p.setPen(pal.color(QPalette::Text));
        p.drawLine(0, 0, w, 0);
    }
    for (VeskTab *t : m_stack)
        if (t->isVisible() && t->rect().intersects(event->rect()))
            paint(&p, t, t == m_stack.last());
}

void VeskTabBar::paint(QPainter *p, VeskTab *t, bool selected) const
{
    const QPalette &pal = palette();
    const QRect r = t->rect();
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    if (selected) {
        p->setPen(pal.color(QPalette::Midlight));
        // Covers the separator that the left neighbour drew on its right edge, which works only if
        // that neighbour was painted earlier.
        p->drawLine(left - 1, top + 4, left - 1, bottom - 4);
        p->setFont(m_bold ? boldFont(font()) : font());
        p->fillRect(r, pal.color(QPalette::Button));
        if (m_shape == 1) {
            p->setPen(pal.color(QPalette::Midlight));
            p->drawLine(left, bottom, right, bottom);
            p->setPen(pal.color(QPalette::Light));
            p->drawLine(left, top, left, bottom - 1);
            p->setPen(pal.color(QPalette::Shadow));
            p->drawLine(left + 1, bottom - 1, right, bottom - 1);
            p->drawLine(right, bottom - 1, right, top);
        } else {
            p->setPen(pal.color(QPalette::Midlight));
            p->drawLine(left, top, right, top);
            p->setPen(pal.color(QPalette::Light));
            p->drawLine(left, top + 1, right, top + 1);
            p->drawLine(left, top + 1, left, bottom - 1);
            p->setPen(pal.color(QPalette::Shadow));
            p->drawLine(right, top + 2, right, bottom - 1);
        }
        p->setPen(pal.color(QPalette::Text));
    } else {
        p->setFont(font());
        p->fillRect(r, pal.color(QPalette::Midlight));
        if (m_shape == 1) {
            p->setPen(pal.color(QPalette::Shadow));
            p->drawLine(left, top, right, top);
        } else {
            p->setPen(pal.color(QPalette::Light));
            p->drawLine(left, bottom, right, bottom);
        }
        p->setPen(pal.color(QPalette::Dark));
        p->drawLine(right, top + 4, right, bottom - 4);
    }
    const QPixmap icon = m_showIcons ? t->icon() : QPixmap();
    const int h = std::max(icon.isNull() ? 16 : icon.height(), p->fontMetrics().height() + 4);
    paintLabel(p, QRect(left - 3, top + (r.height() - h) / 2, r.width(), h), t, selected);
}

// br starts 3 pixels left of the tab, so the icon sits 3 pixels inside it. A 79 pixel tab with a
// 16 pixel icon leaves 79 - 22 = 57 for the text, a 67 pixel tab without one 67 - 12 = 55, both
// enough for a 50 pixel text.
void VeskTabBar::paintLabel(QPainter *p, const QRect &br, VeskTab *t, bool selected) const
{
    const QFontMetrics &fm = metricsFor(t, selected);
    QRect tr = br;
    const QPixmap icon = m_showIcons ? t->icon() : QPixmap();
    if (!icon.isNull()) {
        p->drawPixmap(br.left() + 6, (br.top() + br.bottom()) / 2 - icon.height() / 2, icon);
        tr.setLeft(tr.left() + icon.width() + 8);
        tr.setRight(tr.right() + 2);
    } else {
        tr.setLeft(tr.left() + 12);
    }
    const QString text = elideText(t->text(), fm, tr.width());
    tr.translate(0, m_shape == 1 ? -1 : 1);
    // In a very narrow tab even the shortened text may be too wide; it is then left out.
    if (fm.horizontalAdvance(text) <= tr.width())
        p->drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, text);
}
