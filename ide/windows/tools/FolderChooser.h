#pragma once

#include <QString>

#include <functional>

class QWidget;

// The toolkit's chooser of an existing folder (symbolic links resolved), or what a test installs
// in its place. A null text means the user cancelled.
using FolderChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;
void setFolderChooser(FolderChooser chooser);
QString chooseFolder(QWidget *parent, const QString &caption, const QString &start);
