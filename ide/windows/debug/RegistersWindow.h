#pragma once

#include "ide/app/SessionFile.h"

#include <QString>
#include <QWidget>

// The target's registers in groups, shown in the radix chosen per register. The session keeps which
// groups are visible and which rows are open or shown in which radix.
class RegistersWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit RegistersWindow(QWidget *parent = nullptr);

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
};
