#pragma once

#include "ide/windows/project/ProjectWindow.h"

// The product's project explorer, with the target commands of its items; its output files are ARM
// ELF files, whose code and data sizes it shows.
class KestrunProjectWindow : public ProjectWindow
{
    Q_OBJECT

public:
    explicit KestrunProjectWindow(QWidget *parent = nullptr);

protected:
    ObjectFileInterface *createObjectFileInterface(const Path &path) override;
};
