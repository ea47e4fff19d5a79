#include "ide/windows/project/KestrunProjectWindow.h"

#include "debuginfo/ElfImage.h"
#include "debuginfo/ObjectFileInterface.h"
#include "foundation/Path.h"

KestrunProjectWindow::KestrunProjectWindow(QWidget *parent) : ProjectWindow(parent)
{
}

ObjectFileInterface *KestrunProjectWindow::createObjectFileInterface(const Path &path)
{
    return ElfImage::isElfFile(path.path()) ? new ARMElfDwarfObjectFileInterface(path) : nullptr;
}
