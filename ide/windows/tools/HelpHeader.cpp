/*
 * Draws a gradient band with a row of links above a title, and turns mouse positions into link
 * signals. setLinks stores titles and targets in pairs and has one rectangle measured per drawn
 * link. Painting and hit testing both read those rectangles, so m_rects[i] must stay in step with
 * the title at m_links[2 * i] and the target right after it. The index of the link under the
 * mouse, or -1, is what painting underlines and a press reports.
 */
#include "ide/windows/tools/HelpHeader.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

HelpHeader::HelpHeader(QWidget *parent, const char *name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Both fonts must be set before the height and the link rectangles, which are measured with
    // them.
    m_titleFont = QFont(QStringLiteral("Verdana"), 16);
    m_titleFont.setStyleStrategy(QFont::PreferQuality);
    m_linkFont = QFont(QStringLiteral("Verdana"), 8);
    setFixedHeight(QFontMetrics(m_linkFont).lineSpacing() + QFontMetrics(m_titleFont).lineSpacing() + 15);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    // Without tracking, move events would arrive only while a button is held, and links would not
    // light up under the mouse.
    setMouseTracking(true);
    setLinks({});
}

void HelpHeader::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void HelpHeader::setLinks(const QStringList &links)
{
    // layoutLinks drops the last pair, so at least two are kept: a single pair is doubled and
    // still shows once, and an empty list becomes four empty strings.
    QStringList padded = links;
    while (padded.size() < 4) {
        padded.append(padded.value(0));
        padded.append(padded.value(1));
    }
    if (padded == m_links && !m_rects.isEmpty())
        return;
    m_links = padded;
    m_highlighted = -1;
    layoutLinks();
    unsetCursor();
    update();
}

void HelpHeader::layoutLinks()
{
    m_rects.clear();
    const QFontMetrics metrics(m_linkFont);
    // The last pair gets no rectangle: six strings give 6 / 2 - 1 = 2 links.
    const int count = int(m_links.size() / 2) - 1;
    int x = 10;
    const int top = contentsRect().top() + 5;
    for (int i = 0; i < count; ++i) {
        const int w = metrics.horizontalAdvance(m_links[2 * i]);
        m_rects.append(QRect(x, top, w, metrics.lineSpacing()));
        x += w + metrics.horizontalAdvance(QStringLiteral(" > "));
    }
}

void HelpHeader::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    QLinearGradient background(area.topLeft(), area.bottomRight());
    background.setColorAt(0, QColor(0x10, 0x2a, 0x6c));
    background.setColorAt(1, QColor(0x3c, 0x6c, 0xc0));
    p.fillRect(area, background);
    const QFontMetrics linkMetrics(m_linkFont);
    for (int i = 0; i < m_rects.size(); ++i) {
        QFont font = m_linkFont;
        font.setUnderline(i == m_highlighted);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(m_rects[i], Qt::AlignTop | Qt::AlignLeft, m_links[2 * i]);
        if (i + 1 < m_rects.size()) {
            p.setFont(m_linkFont);
            p.drawText(m_rects[i].left() + m_rects[i].width(), m_rects[i].top() + linkMetrics.ascent(),
                       QStringLiteral(" > "));
        }
    }
    const QFontMetrics titleMetrics(m_titleFont);
    const QString shown = titleMetrics.elidedText(m_title, Qt::ElideRight, area.width() - 10);
    const int top = area.top() + linkMetrics.lineSpacing();
    p.setFont(m_titleFont);
    p.setPen(QColor(0, 0, 64));
    p.drawText(QRect(QPoint(12, top + 12), QPoint(area.width() + 1, top + 12 + titleMetrics.lineSpacing() + 4)),
               Qt::AlignTop | Qt::AlignLeft, shown);
    // The same text again in white, two pixels up and left of the dark one, which stays visible as
    // a shadow.
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(10, top + 10), QPoint(area.width() - 1, top + 10 + titleMetrics.lineSpacing() + 4)),
               Qt::AlignTop | Qt::AlignLeft, shown);
}

void HelpHeader::moveTo(const QPoint &position)
{
    int found = -1;
    // A link with an empty target is drawn but cannot be highlighted or clicked.
    for (int i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(position) && !m_links.value(2 * i + 1).isEmpty())
            found = i;
    if (found != m_highlighted) {
        m_highlighted = found;
        update();
        emit linkHighlighted(found < 0 ? QString() : m_links[2 * found + 1]);
    }
    if (found < 0)
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void HelpHeader::mouseMoveEvent(QMouseEvent *event)
{
    moveTo(event->position().toPoint());
}

void HelpHeader::mousePressEvent(QMouseEvent *event)
{
    moveTo(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_highlighted >= 0)
        emit linkClicked(m_links[2 * m_highlighted + 1]);
}

void HelpHeader::leaveEvent(QEvent *)
{
    if (m_highlighted >= 0) {
        m_highlighted = -1;
        update();
    }
    unsetCursor();
}
