#pragma once

#include "ui/controls/VeskListView.h"

// A tree of folders addressed by "/"-separated paths; leaves show a radio icon that is on while
// the leaf is selected, inner rows an open or closed folder.
class TreeDialogListView : public VeskListView
{
    Q_OBJECT

public:
    explicit TreeDialogListView(QWidget *parent = nullptr, const QString &name = QString());

    // The column-0 texts from the root down, trimmed, joined by "/".
    static QString itemPath(const QTreeWidgetItem *item);
    // Finds or creates one row per part (empty parts dropped); the row of the last part, or null.
    QTreeWidgetItem *ensurePath(const QString &path);
    // As ensurePath, then selects the row, makes it current and scrolls to it.
    void ensurePathVisible(const QString &path);

public slots:
    void setIcons();

private:
    QTreeWidgetItem *walk(const QString &path);
};
