#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Picks the package files of the install and remove commands (caption, accept button, start
// folder); the main window's file dialog unless another chooser is installed (null restores it).
using PackageFileChooser =
    std::function<QStringList(QWidget *parent, const QString &caption, const QString &accept, const QString &folder)>;
void setPackageFileChooser(PackageFileChooser chooser);
