/*
 * Asks for an existing folder through one replaceable function shared by the whole program or,
 * while that function is empty, through Qt's own directory dialog.
 */
#include "ide/windows/tools/FolderChooser.h"

#include <QFileDialog>

namespace {

FolderChooser &installedChooser()
{
    static FolderChooser chooser;
    return chooser;
}

} // namespace

void setFolderChooser(FolderChooser chooser)
{
    installedChooser() = std::move(chooser);
}

QString chooseFolder(QWidget *parent, const QString &caption, const QString &start)
{
    if (const FolderChooser &chooser = installedChooser())
        return chooser(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}
