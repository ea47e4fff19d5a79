#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/debug/RegisterDescriptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class Frame;
class MemoryMap;
class QAction;
class QActionGroup;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class VeskPopupMenu;

// The target's registers in the groups chosen from the "Groups" menu: those of the installation's
// cpu_registers.xml and of the project's memory map. Each register row holds its bit fields: a check
// box for one bit, radio buttons for named values, a number otherwise. Register and plain field rows
// show their value in the radix chosen per row; edits are written at once and read back. The session
// keeps the visible groups, the open rows and the radix of every row not in hexadecimal.
class RegistersWindow : public DisplayWindow, public SessionObject
{
    Q_OBJECT

public:
    explicit RegistersWindow(QWidget *parent = nullptr);
    ~RegistersWindow() override;

    QTreeWidget *list() const;
    // The description file read at the next start (the installation's by default).
    void setDescriptionFile(const QString &path) { m_descriptionFile = path; }
    RegisterDescriptions &descriptions() { return m_descriptions; }
    QToolButton *groupsButton() const { return m_groupsButton; }
    QMenu *groupsMenu() const { return m_groupsMenu; }
    // Binary, Octal, Unsigned, Hexadecimal, Decimal, Character, Force Read, Refresh, Locate Memory,
    // Properties.
    QAction *action(int index) const { return m_actions[index]; }
    // The key under which the windows register the selected row's properties.
    static QString propertySetKey() { return QStringLiteral("register-properties"); }
    // The row at a path of column-0 texts joined with "/"; null when it leads nowhere.
    QTreeWidgetItem *rowAt(const QString &path) const;

    // Each a list of row paths (groups for visibleGroups) joined with ";", as the session stores it.
    QString visibleGroups;
    QString openNodes;
    QString binaryNodes;
    QString octalNodes;
    QString decimalNodes;
    QString unsignedNodes;
    QString asciiNodes;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    void start(ProjectElement *project, const QString &configuration) override;
    void reset() override;
    // Reads every shown register again; one that cannot be read leaves the tree.
    void refresh();

protected:
    void updateDisplay() override;
    // The debugger's register access; isRegister false reads target memory at the number.
    virtual bool readRegister(Frame *frame, std::uint32_t number, std::uint32_t size, bool isRegister,
                              std::uint64_t &value);
    virtual void writeRegister(Frame *frame, std::uint32_t number, std::uint32_t size, std::uint64_t value,
                               bool isRegister);
    // The memory-map file of the debugged project and configuration (its "Memory Map" file, the one
    // the memory-map editor opens); empty when it names none.
    virtual QString memoryMapFile(ProjectElement *project, const QString &configuration) const;

private slots:
    void activated(int id);
    void onRightButtonPressed(const QPoint &position);
    void selectionChanged();
    void showAs(int radix);
    void forceRead();
    void refreshSelected();
    void locateMemory();
    void properties();

private:
    using Row = BitFieldListView::Row;
    class View;
    void loadGroup(const QString &name);
    // Registers the row's properties with the properties window and shows them; nothing for a group
    // or radio row.
    void showProperties(Row *row);
    Frame *frame() const;

    RegisterDescriptions m_descriptions;
    std::shared_ptr<MemoryMap> m_memoryMap;
    QString m_descriptionFile;
    QStringList m_menuGroups;
    View *m_list;
    QToolButton *m_groupsButton;
    QMenu *m_groupsMenu;
    VeskPopupMenu *m_contextMenu;
    QActionGroup *m_radixGroup;
    QAction *m_actions[10];
    bool m_selecting = false;
};
