#pragma once

#include <QByteArray>
#include <QObject>

class QWidget;

// Forwards an action to a named slot of the focus widget (or the nearest parent that has it), or
// else of the active editor. The signature is in SLOT() form, for example "1del()".
class ProxyAction : public QObject
{
    Q_OBJECT

public:
    ProxyAction(QObject *parent, const char *slot);

    QByteArray slot() const { return m_slot; }

public slots:
    void activated();

private:
    bool callOn(QWidget *widget) const;

    QByteArray m_slot;
};
