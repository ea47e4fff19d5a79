#pragma once

#include "ide/windows/debug/WatchWindow.h"

// The expressions of the lines around the current statement, chosen anew as the program stops.
class AutosWindow : public WatchWindow
{
    Q_OBJECT

public:
    static constexpr const char *HelpName = "$ide_autos_window";

    explicit AutosWindow(QWidget *parent = nullptr);

    bool expressionsValid() const { return m_expressionsValid; }
    // The expressions are chosen again at the next update.
    void invalidateExpressions();

public slots:
    void reset();

private:
    bool m_expressionsValid = false;
};
