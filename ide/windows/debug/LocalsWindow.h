#pragma once

#include "ide/windows/debug/VariablesWindow.h"

// The variables visible in the current call frame while the program is stopped.
class LocalsWindow : public VariablesWindow
{
    Q_OBJECT

public:
    explicit LocalsWindow(QWidget *parent = nullptr);

protected:
    void report(Frame *frame, VariableListBuilder &builder) override;
};
