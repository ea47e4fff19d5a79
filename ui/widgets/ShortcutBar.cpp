#include "ui/widgets/ShortcutBar.h"

#include "ui/base/DisplayPixmap.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWheelEvent>

QTqShortcutBar::QTqShortcutBar(QWidget *parent, const char *name)
    : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void QTqShortcutBar::setCurrentPane(QTqShortcutPane *pane)
{
    if (pane == m_currentPane)
        return;
    if (m_currentPane)
        m_currentPane->container()->hide();
    pane->container()->show();
    m_currentPane = pane;
    update();
}

QTqShortcutActionContainer::QTqShortcutActionContainer(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Light);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_upButton = new QToolButton(this);
    m_upButton->setArrowType(Qt::UpArrow);
    m_downButton = new QToolButton(this);
    m_downButton->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_upButton, m_downButton}) {
        b->hide();
        b->setFixedSize(16, 16);
    }
    connect(m_upButton, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollUp);
    connect(m_downButton, &QToolButton::clicked, this, &QTqShortcutActionContainer::scrollDown);
    hide();
}

QList<QWidget *> QTqShortcutActionContainer::items() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &w : m_items)
        if (w)
            result.append(w);
    return result;
}

void QTqShortcutActionContainer::addItem(QWidget *item)
{
    m_items.append(item);
    item->show();
    layoutItems(width());
}

void QTqShortcutActionContainer::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    update();
}

void QTqShortcutActionContainer::layoutItems(int w)
{
    int y = 2 * m_margin;
    const QList<QWidget *> list = items();
    for (QWidget *item : list) {
        const int h = item->sizePolicy().hasHeightForWidth() ? item->heightForWidth(w - 2 * m_margin)
                                                             : item->sizeHint().height();
        item->setGeometry(m_margin, y, w - m_margin, h);
        if (item->isVisibleTo(this))
            y += m_spacing + h;
    }
    if (y <= height()) {
        m_downButton->hide();
    } else {
        m_downButton->setGeometry(width() - 22, height() - 22, 16, 16);
        m_downButton->raise();
        m_downButton->show();
    }
    if (!list.isEmpty() && !list.first()->isVisibleTo(this)) {
        m_upButton->setGeometry(width() - 22, 6, 16, 16);
        m_upButton->raise();
        m_upButton->show();
    } else {
        m_upButton->hide();
    }
}

void QTqShortcutActionContainer::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutItems(contentsRect().width());
}

void QTqShortcutActionContainer::childEvent(QChildEvent *event)
{
    if (event->type() == QEvent::ChildRemoved) {
        // A deleted item is no longer a widget here: compare addresses only.
        QObject *child = event->child();
        m_items.removeIf([child](const QPointer<QWidget> &w) { return !w || static_cast<QObject *>(w.data()) == child; });
    }
    QFrame::childEvent(event);
    if (m_upButton && m_downButton)
        layoutItems(contentsRect().width());
}

void QTqShortcutActionContainer::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() >= 0)
        scrollUp();
    else
        scrollDown();
}

void QTqShortcutActionContainer::scrollDown()
{
    if (m_downButton->isHidden())
        return;
    for (QWidget *item : items())
        if (item->isVisibleTo(this)) {
            item->hide();
            break;
        }
    layoutItems(contentsRect().width());
}

void QTqShortcutActionContainer::scrollUp()
{
    QWidget *lastHidden = nullptr;
    for (QWidget *item : items()) {
        if (item->isVisibleTo(this))
            break;
        lastHidden = item;
    }
    if (!lastHidden)
        return;
    lastHidden->show();
    layoutItems(contentsRect().width());
}

void QTqShortcutActionContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Shadow));
    const QRect r = frameRect();
    p.drawLine(r.bottomLeft(), r.topLeft());
    p.drawLine(r.topLeft(), r.topRight());
}

QTqShortcutPane::QTqShortcutPane(QTqShortcutBar *bar)
    : QFrame(bar), m_bar(bar)
{
    setFixedHeight(20);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    bar->boxLayout()->addWidget(this);
    m_container = new QTqShortcutActionContainer(bar);
    bar->boxLayout()->addWidget(m_container);
    setCursor(Qt::PointingHandCursor);
    if (!bar->currentPane())
        bar->setCurrentPane(this);
}

void QTqShortcutPane::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return;
    auto *shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QTqShortcutPane::accelerator);
    update();
}

QList<QShortcut *> QTqShortcutPane::shortcuts() const
{
    return findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly);
}

void QTqShortcutPane::accelerator()
{
    m_bar->setCurrentPane(this);
}

void QTqShortcutPane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bar->setCurrentPane(this);
}

void QTqShortcutPane::enterEvent(QEnterEvent *event)
{
    setFrameStyle(QFrame::Box);
    QFrame::enterEvent(event);
}

void QTqShortcutPane::leaveEvent(QEvent *event)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    QFrame::leaveEvent(event);
}

void QTqShortcutPane::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const int w = width(), h = height();
    const QRect r(QPoint(2, 2), QPoint(w - 3, h - 3));
    const QString caption = windowTitle();
    const QFontMetrics fm = fontMetrics();
    QString shown = caption;
    shown.remove(QLatin1Char('&'));
    if (fm.horizontalAdvance(shown) <= w - 4) {
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    } else {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, elideText(caption, fm, w - 4));
    }
}
