#pragma once

class QShowEvent;

#include "ide/app/SessionFile.h"

#include <QString>
#include <QWidget>

class QTreeWidget;

// The target's registers in groups, shown in the radix chosen per register. The session keeps which
// groups are visible and which rows are open or shown in which radix.
class RegistersWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit RegistersWindow(QWidget *parent = nullptr);

    // The registers of the group shown ("Name", "Value" in hexadecimal), or with several groups a
    // row per group holding its registers; a status register holds its fields.
    QTreeWidget *list() const { return m_list; }
    // The groups shown: those of visibleGroups (separated by ";") the debugger has, else its first.
    QStringList shownGroups() const;

    // Each a list of register or group names as the session stores it.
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
    // The registers of the selected frame; nothing while the program is not stopped.
    void refresh();

protected:
    // Shown again, it evaluates for the state and frame of now.
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *m_list;
};
