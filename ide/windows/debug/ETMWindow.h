#pragma once

#include "ide/windows/debug/DisplayWindow.h"

#include <memory>

class ARMETMInterface;
class ARMETMRegisterModel;
class BitFieldListView;
class WordRegisterListView;
class QComboBox;

// The Embedded Trace Macrocell registers of the connected target, one group at a time chosen on the
// window's tool bar ("Register Group:"). Which groups and registers the ETM has, with their access and
// bit fields, follows from its configuration registers; an edit is written to the ETM at once and a
// readable register is read back. Every refill rebuilds the groups and shows "Control and Status".
class ETMWindow : public DisplayWindow
{
    Q_OBJECT

public:
    explicit ETMWindow(QWidget *parent = nullptr);
    ~ETMWindow() override;

    BitFieldListView *list() const;
    QComboBox *groupBox() const { return m_groups; }
    // The connected target as an ETM, looked up anew at each use; null when it has none.
    static ARMETMInterface *etm();
    // The register numbers of a group (by index) in the order shown, absent ones included.
    static QList<std::uint32_t> groupRegisters(int group);

protected:
    void updateDisplay() override;

private slots:
    void activated(int entry);

private:
    void showGroup(int group);

    WordRegisterListView *m_list;
    QComboBox *m_groups;
    ARMETMInterface *m_etm = nullptr;
    std::unique_ptr<ARMETMRegisterModel> m_model;
};
