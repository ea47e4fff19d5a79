#pragma once

#include "ide/windows/project/ProjectWindow.h"

// The product's project explorer, with the target commands of its items.
class KestrunProjectWindow : public ProjectWindow
{
    Q_OBJECT

public:
    explicit KestrunProjectWindow(QWidget *parent = nullptr);
};
