#pragma once

#include "ide/windows/debug/VariablesWindow.h"

// The program's global variables while the program is stopped.
class GlobalsWindow : public VariablesWindow
{
    Q_OBJECT

public:
    explicit GlobalsWindow(QWidget *parent = nullptr);

protected:
    void report(Frame *frame, VariableListBuilder &builder) override;
};
