#pragma once

#include "ide/windows/debug/VariablesWindow.h"

// The parameters and locals of the current call frame while the program is stopped.
class LocalsWindow : public VariablesWindow
{
    Q_OBJECT

public:
    explicit LocalsWindow(QWidget *parent = nullptr);
};
