#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QTreeWidget;
class TargetInterface;

// The target interfaces the IDE can debug on, kept in the user's list of targets, one of them
// selected. The list starts with the "ARM Simulator"; the interface of an entry is made when it is
// first asked for.
class TargetWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TargetWindow(QWidget *parent = nullptr);
    ~TargetWindow() override;

    // Loads the user's list of targets; throws HException when it cannot be read.
    virtual void load();
    virtual void save();

    // The selected entry's name; empty when none is selected.
    QString selectedTargetName() const;
    // The selected entry's interface, made on first use (owned by the window); null when the
    // registry cannot make its class.
    TargetInterface *selectedTarget();
    // The capability word remembered for the selected entry; 0 when none is selected.
    std::uint32_t selectedCapabilities() const;
    // Selects the entry of that display name; false when there is none.
    bool selectTarget(const QString &name);
    QTreeWidget *list() const { return m_list; }

public slots:
    void refresh();

private:
    struct Entry
    {
        QString name;
        QByteArray className;
        std::uint32_t capabilities = 0;
        QPointer<TargetInterface> target;
    };
    QList<Entry> m_entries;
    int m_selected = -1;
    QTreeWidget *m_list;
};

extern TargetWindow *targetWindow;
