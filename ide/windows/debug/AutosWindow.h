#pragma once

#include "ide/windows/debug/WatchWindow.h"

class CodeEdit;
class CodeEditParser;

// The expressions of the source line at the caret of the last used code editor, chosen anew at
// every stop; those of the previous stop stay for one more.
class AutosWindow : public WatchWindow
{
    Q_OBJECT

public:
    static constexpr const char *HelpName = "$ide_autos_window";

    explicit AutosWindow(QWidget *parent = nullptr);
    ~AutosWindow() override;

    // Every autos window there is, in the order they were made.
    static const QList<AutosWindow *> &instances();

    // The next update follows a new stop.
    void invalidateExpressions();
    bool expressionsInvalidated() const { return m_invalidated; }

    // The autos of a line of text in scan order (the scan itself, for the window and its tests): its
    // comments and literals as the parser colours them from the start state are passed over; without
    // a parser, those of C.
    static QStringList scanLine(const QString &text, CodeEditParser *parser = nullptr, int startState = 0);

public slots:
    void reset() override;

protected:
    void updateDisplay() override;

private:
    void computeAutos();
    void addAuto(const QString &text);

    bool m_invalidated = false;
    CodeEdit *m_edit = nullptr;
};
