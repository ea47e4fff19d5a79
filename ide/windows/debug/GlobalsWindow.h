#pragma once

#include "ide/windows/debug/VariablesWindow.h"

// The global variables visible from the current call frame while the program is stopped.
class GlobalsWindow : public VariablesWindow
{
    Q_OBJECT

public:
    explicit GlobalsWindow(QWidget *parent = nullptr);
};
