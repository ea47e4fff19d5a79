#pragma once

#include <QWidget>

// How the current executable occupies the target's memory; read again when the executable changes.
class MemoryUsageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MemoryUsageWindow(QWidget *parent = nullptr);

    bool isUpToDate() const { return m_upToDate; }

public slots:
    // The contents no longer match the current executable.
    void invalidate();

private:
    bool m_upToDate = false;
};
