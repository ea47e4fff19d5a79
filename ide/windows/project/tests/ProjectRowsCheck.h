#pragma once

// A dialog's projects list against the project tree: the rows, indented below their parents, and
// every row drawn with the text and icon the tree gives its element.

#include "ide/windows/project/ProjectItem.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTreeWidget>

#include <functional>

// The first row at or below row with the text, depth first.
inline ProjectItem *rowNamed(QTreeWidgetItem *row, const QString &text)
{
    if (!row)
        return nullptr;
    if (row->text(0) == text)
        return static_cast<ProjectItem *>(row);
    for (int i = 0; i < row->childCount(); ++i)
        if (ProjectItem *found = rowNamed(row->child(i), text))
            return found;
    return nullptr;
}

inline QStringList projectRowTexts(const QTreeWidget *list)
{
    QStringList out;
    std::function<void(const QTreeWidgetItem *, const QString &)> walk = [&](const QTreeWidgetItem *r,
                                                                             const QString &indent) {
        out << indent + r->text(0);
        for (int i = 0; i < r->childCount(); ++i)
            walk(r->child(i), indent + QStringLiteral("  "));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i), QString());
    return out;
}

// Expects the list's rows to be the given texts and to look as the open solution's tree shows them.
inline void expectTreeRows(const QTreeWidget *list, const QStringList &texts)
{
    EXPECT_EQ(projectRowTexts(list), texts);
    ProjectOutlineListView tree;
    tree.populate(isNotConfiguration);
    std::function<const QTreeWidgetItem *(const QTreeWidgetItem *, const ProjectElement *)> inTree =
        [&](const QTreeWidgetItem *r, const ProjectElement *e) -> const QTreeWidgetItem * {
        if (static_cast<const ProjectItem *>(r)->element() == e)
            return r;
        for (int i = 0; i < r->childCount(); ++i)
            if (const QTreeWidgetItem *found = inTree(r->child(i), e))
                return found;
        return nullptr;
    };
    const auto image = [](const QTreeWidgetItem *r) { return r->icon(0).pixmap(16, 16).toImage(); };
    std::function<void(const QTreeWidgetItem *)> check = [&](const QTreeWidgetItem *r) {
        const auto *row = dynamic_cast<const ProjectItem *>(r);
        ASSERT_NE(row, nullptr) << r->text(0).toStdString();
        const QTreeWidgetItem *shown = tree.topItem() ? inTree(tree.topItem(), row->element()) : nullptr;
        ASSERT_NE(shown, nullptr) << r->text(0).toStdString();
        EXPECT_EQ(r->text(0), shown->text(0));
        EXPECT_FALSE(r->icon(0).isNull()) << r->text(0).toStdString();
        EXPECT_EQ(image(r), image(shown)) << r->text(0).toStdString();
        EXPECT_FALSE(r->flags() & Qt::ItemIsEditable && list->editTriggers() != QAbstractItemView::NoEditTriggers)
            << "a dialog's row is not renamed in place: " << r->text(0).toStdString();
        for (int i = 0; i < r->childCount(); ++i)
            check(r->child(i));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        check(list->topLevelItem(i));
}
