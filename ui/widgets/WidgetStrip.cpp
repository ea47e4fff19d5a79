#include "ui/widgets/WidgetStrip.h"

#include <QBoxLayout>

#include <algorithm>

WidgetStrip::WidgetStrip(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : VeskFrame(parent, name, flags)
{
    setWindowOpacity(0.2);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(2, 2, 2, 2);
    m_rows->setSpacing(2);
    newRow();
}

void WidgetStrip::add(QWidget *widget)
{
    m_currentRow->addWidget(widget);
    m_currentRowWidth += widget->width();
}

void WidgetStrip::newRow()
{
    if (m_currentRow)
        m_currentRow->addStretch(1);
    m_maxRowWidth = std::max(m_maxRowWidth, m_currentRowWidth);
    m_currentRowWidth = 0;
    m_currentRow = new QHBoxLayout;
    m_currentRow->setContentsMargins(0, 0, 0, 0);
    m_currentRow->setSpacing(0);
    m_rows->addLayout(m_currentRow);
}

void WidgetStrip::finish()
{
    m_maxRowWidth = std::max(m_maxRowWidth, m_currentRowWidth);
    m_currentRow->addStretch(1);
    setMaximumWidth(m_maxRowWidth);
}

void WidgetStrip::enterEvent(QEnterEvent *event)
{
    setWindowOpacity(1.0);
    VeskFrame::enterEvent(event);
}

void WidgetStrip::leaveEvent(QEvent *event)
{
    setWindowOpacity(0.2);
    VeskFrame::leaveEvent(event);
}
