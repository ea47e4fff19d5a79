#pragma once

#include "ui/widgets/VeskFrame.h"

class QHBoxLayout;
class QVBoxLayout;

// Rows of buttons in a borderless panel that stays faint while the mouse is outside it.
class WidgetStrip : public VeskFrame
{
    Q_OBJECT

public:
    explicit WidgetStrip(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});

    void add(QWidget *widget);
    void newRow();
    void finish();
    int maxRowWidth() const { return m_maxRowWidth; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVBoxLayout *m_rows;
    QHBoxLayout *m_currentRow = nullptr;
    int m_maxRowWidth = 0;
    int m_currentRowWidth = 0;
};
