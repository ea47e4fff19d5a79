/*
 * Holds the installed editors pointer and the do-nothing bodies of the virtuals an implementation
 * may leave out.
 */
#include "ide/windows/base/EditorsInterface.h"

namespace {
EditorsInterface *installedEditors = nullptr;
} // namespace

// Null is a normal answer here, so callers check the result before using it.
Edit *EditorsInterface::newTextDocument(const QString &, const QStringList &)
{
    return nullptr;
}

Edit *EditorsInterface::newBinaryDocument(const QByteArray &)
{
    return nullptr;
}

Edit *EditorsInterface::openFileAs(OpenAs, const Path &)
{
    return nullptr;
}

void EditorsInterface::editFile(const Path &) {}

void EditorsInterface::runFile(const Path &) {}

void EditorsInterface::showURL(const QString &) {}

void EditorsInterface::refreshEditors() {}

EditorsInterface *editorsInterface()
{
    return installedEditors;
}

// Null uninstalls; the previous object is not deleted and stays its owner's.
void setEditorsInterface(EditorsInterface *editors)
{
    installedEditors = editors;
}
