#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The identification block the installer looks for in a remover file.
QByteArray removerIdentificationBlock();
bool isRemoverFile(const QString &path, const QByteArray &block);

// Copies the remover into a fresh private folder below the temporary folder, changes to that folder and
// replaces the process by it with the expanded paths. Returns only when that failed.
// paths are expanded first; files are handed over as they are.
void startRemover(const QStringList &paths, const QStringList &files, const QStringList &keptFolders);
