#include "ide/windows/base/EditorsInterface.h"

namespace {
EditorsInterface *installedEditors = nullptr;
} // namespace

EditorsInterface *editorsInterface()
{
    return installedEditors;
}

void setEditorsInterface(EditorsInterface *editors)
{
    installedEditors = editors;
}
