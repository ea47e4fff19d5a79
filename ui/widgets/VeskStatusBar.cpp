/*
 * Keeps a message with a kind in front of plain ones for a while and paints it as a coloured box
 * over the normal status bar. The four kind slots go through showKind(), which sets a file-wide
 * pending kind while showMessage() runs. The messageChanged signal calls newText() during that
 * time, and newText() tells from the pending kind whether to take the text or weigh it against the
 * timeout. The pending kind, last time and clock are shared by all status bars.
 */
#include "ui/widgets/VeskStatusBar.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace {

int pendingMessageKind = 0;
QDateTime lastKindTime;
std::function<QDateTime()> clockFunction;

QDateTime now()
{
    return clockFunction ? clockFunction() : QDateTime::currentDateTimeUtc();
}

int errorDisplayTimeout()
{
    // Without settings or a stored value the timeout is 3 seconds.
    if (environmentSettings)
        if (EnvironmentPropertyValue *v = environmentSettings->value(EnvironmentSetting::ErrorDisplayTimeout))
            return v->intValue();
    return 3;
}

struct KindLook
{
    QColor text;
    QColor box;
    QColor frame;
};

KindLook kindLook(int kind, const QPalette &pal)
{
    switch (kind) {
    case VeskStatusBar::Find: return {Qt::white, QColor(0, 128, 0), pal.color(QPalette::Midlight)};
    case VeskStatusBar::Note:
        return {pal.color(QPalette::HighlightedText), pal.color(QPalette::Highlight), pal.color(QPalette::Midlight)};
    case VeskStatusBar::Warning: return {QColor(128, 0, 0), QColor(240, 240, 0), pal.color(QPalette::Mid)};
    default: return {Qt::white, QColor(128, 0, 0), pal.color(QPalette::Midlight)};
    }
}

} // namespace

VeskStatusBar::VeskStatusBar(QWidget *parent, const char *name)
    : QStatusBar(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QStatusBar::messageChanged, this, &VeskStatusBar::newText);
}

void VeskStatusBar::setClock(std::function<QDateTime()> clock)
{
    clockFunction = std::move(clock);
    // An invalid time makes the next message start the period anew.
    lastKindTime = QDateTime();
}

void VeskStatusBar::showKind(int kind, const QString &text)
{
    // Must be set before showMessage(), whose signal runs newText() at once, and reset afterwards
    // so that plain messages don't inherit the kind.
    pendingMessageKind = kind;
    if (text == currentMessage())
        newText(text);   // the toolkit signals only changes
    showMessage(text);
    pendingMessageKind = 0;
    update();
}

void VeskStatusBar::error(const QString &text) { showKind(Error, text); }
void VeskStatusBar::warning(const QString &text) { showKind(Warning, text); }
void VeskStatusBar::note(const QString &text) { showKind(Note, text); }
void VeskStatusBar::find(const QString &text) { showKind(Find, text); }

void VeskStatusBar::newText(const QString &text)
{
    const QDateTime t = now();
    if (!lastKindTime.isValid())
        lastKindTime = t;
    if (pendingMessageKind != 0) {
        lastKindTime = t;
        m_messageKind = pendingMessageKind;
        m_messageText = text;
    } else if (lastKindTime.secsTo(t) < errorDisplayTimeout()) {
        return;
    } else {
        m_messageKind = None;
        m_messageText = text;
    }
    update();
}

void VeskStatusBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void VeskStatusBar::paintEvent(QPaintEvent *event)
{
    QStatusBar::paintEvent(event);
    if (m_messageKind == None || m_messageText.isEmpty())
        return;
    const int w = width();
    const int h = height();
    int left = w - 1;
    // The box ends before the leftmost visible child widget, so it doesn't cover any of them.
    for (QObject *o : children())
        if (auto *child = qobject_cast<QWidget *>(o); child && child->isVisible())
            left = std::min(left, child->x());
    QPainter p(this);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    p.setFont(bold);
    // With left at 300 the text gets at most 287 pixels from x = 8 and ends at 294, inside the
    // frame's right edge at 296.
    const QString text = elideText(m_messageText, QFontMetrics(bold), left - 13);
    const QPalette &pal = palette();
    p.fillRect(left - 5, 0, 4, h, pal.color(QPalette::Button));
    if (left < 5)
        return;
    const KindLook look = kindLook(m_messageKind, pal);
    p.fillRect(2, 3, left - 6, h - 5, look.box);
    p.setPen(look.text);
    p.drawText(QRect(QPoint(8, 3), QPoint(left + 2, h - 3)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text);
    p.setPen(look.frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(2, 2), QPoint(left - 4, h - 2)).adjusted(0, 0, -1, -1));
}
