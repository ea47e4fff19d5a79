#pragma once

#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/debug/VariableView.h"

#include <QString>

class QToolBar;

// The globals visible from the frame.
class GlobalsVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit GlobalsVariableView(QWidget *parent) : VariableView(parent, -1) {}
    void reevaluate(Frame *frame) override;
};

// The frame's parameters and locals; while the location shows as machine instructions also the
// registers of the frame's processor mode.
class LocalsVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit LocalsVariableView(QWidget *parent) : VariableView(parent, -1) {}
    void reevaluate(Frame *frame) override;
};

// A window of the variables the debugger reports for the current frame, asked again at every
// refresh and empty while nothing is stopped.
class VariablesWindow : public DisplayWindow
{
    Q_OBJECT

public:
    VariableView *view() const { return m_view; }
    QTreeWidget *list() const { return m_view; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The value of the top-level row named so, in decimal; null when there is none.
    QString valueOf(const QString &name) const;

public slots:
    void reset() override;

protected:
    VariablesWindow(QWidget *parent, const char *name, VariableView *view);
    void updateDisplay() override;

private:
    VariableView *m_view;
    QToolBar *m_toolBar;
};
