#include "ide/windows/base/EditorsInterface.h"

namespace {
EditorsInterface *installedEditors = nullptr;
} // namespace

Edit *EditorsInterface::newTextDocument(const QString &, const QStringList &)
{
    return nullptr;
}

Edit *EditorsInterface::newBinaryDocument(const QByteArray &)
{
    return nullptr;
}

EditorsInterface *editorsInterface()
{
    return installedEditors;
}

void setEditorsInterface(EditorsInterface *editors)
{
    installedEditors = editors;
}
