#include "ui/widgets/ProgressLabel.h"

#include "ui/base/DisplayPixmap.h"

#include <QPainter>

#include <algorithm>
#include <climits>

ProgressLabel::ProgressLabel(QWidget *parent, const char *name)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void ProgressLabel::setTotalSteps(int steps)
{
    if (steps == m_totalSteps || steps < 1)
        return;
    m_totalSteps = steps;
    m_progress = std::min(m_progress, steps);
    update();
}

void ProgressLabel::setProgress(int progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    repaint();
}

void ProgressLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ProgressLabel::pushState()
{
    m_savedStates.prepend({m_progress, m_totalSteps, m_text});
}

bool ProgressLabel::popState()
{
    if (m_savedStates.isEmpty())
        return false;
    const State s = m_savedStates.takeFirst();
    m_progress = s.progress;
    m_totalSteps = s.totalSteps;
    m_text = s.text;
    return true;
}

int ProgressLabel::filledCells(int width) const
{
    const int bar = std::min(width / 3, 150);
    const int n = bar / 7;
    int t = m_totalSteps == 0 ? 1 : m_totalSteps;
    int p = m_progress;
    if (n > 0 && p >= INT_MAX / n && t >= n) {
        p /= n;
        t /= n;
    }
    int f = int((long long)p * n / t);
    if (f * 7 > bar)
        --f;
    return f;
}

void ProgressLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const int bar = std::min(w / 3, 150);
    const int f = filledCells(w);
    for (int i = 0; i < f; ++i)
        p.fillRect(QRect(QPoint(2 + 7 * i, 2), QPoint(6 + 7 * i, h - 3)), palette().highlight());
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, bar - 1, h - 1);
    p.setPen(palette().color(QPalette::WindowText));
    const QString text = elideText(m_text, fontMetrics(), w - bar - 5);
    p.drawText(QRect(QPoint(bar + 5, 0), QPoint(w + 4, h - 1)), Qt::AlignLeft | Qt::AlignVCenter, text);
}
