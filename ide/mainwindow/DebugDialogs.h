#pragma once

#include "ide/windows/base/SourceFileMap.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QListWidget;
class QTreeWidget;

// "Debug Search Paths": the global and the session's search paths, the session's file map and
// whether matching root directories are used. The getters give the edited values.
class DebugSearchPathDialog : public QDialog
{
    Q_OBJECT

public:
    DebugSearchPathDialog(QWidget *parent, const QStringList &globalPath, const QStringList &sessionPath,
                          const SourceFileMap &fileMap, bool useMatchingRoots);

    QStringList globalPath() const;
    QStringList sessionPath() const;
    // The entries left in the map page, with the learned roots as they were.
    SourceFileMap fileMap() const;
    bool useMatchingRoots() const;

    // Page 0 global, 1 session: a folder appended, as the page's Add button does after choosing it.
    void addFolder(int page, const QString &folder);
    void removeFolder(int page, int row);
    // The map page's row removed.
    void removeMapEntry(int row);

private:
    QListWidget *m_paths[2];
    QTreeWidget *m_map;
    QCheckBox *m_useRoots;
    QList<SourceFileMap::RootPair> m_roots;
};

// "Debug Locate": the registers of the stop with editable values ("Register", "Value"). Accepted,
// the values (0x hexadecimal, a leading 0 octal, else decimal) become the debugger's current
// registers.
class DebugLocateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DebugLocateDialog(QWidget *parent);

    QTreeWidget *list() const { return m_list; }
    // The values as numbers, in the register order; false when one is not a number.
    bool values(std::vector<std::uint32_t> &out) const;

public slots:
    void accept() override;

private:
    QTreeWidget *m_list;
};

// How the main window runs its debug dialogs: modally by default; tests replace it to fill a dialog
// in and answer.
using DebugDialogRunner = std::function<int(QDialog &dialog)>;
void setDebugDialogRunner(DebugDialogRunner runner);
int runDebugDialog(QDialog &dialog);
