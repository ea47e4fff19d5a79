#pragma once

#include <QWidget>

// The symbol browser: the symbols of the current executable; read again when the executable changes.
class SymbolsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolsWindow(QWidget *parent = nullptr);

    bool isUpToDate() const { return m_upToDate; }

public slots:
    // The contents no longer match the current executable.
    void invalidate();

private:
    bool m_upToDate = false;
};
