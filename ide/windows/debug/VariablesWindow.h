#pragma once

#include <QString>
#include <QWidget>

class Frame;
class QTreeWidget;
class VariableListBuilder;

// A list of the variables the debugger reports for the current frame, one row each ("Name",
// "Value"), filled again at every stop and empty while the program is not stopped.
class VariablesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VariablesWindow(QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    // The value of the row whose name is given; null when there is none.
    QString valueOf(const QString &name) const;

public slots:
    void refresh();

protected:
    // Reports the variables of the frame to the builder.
    virtual void report(Frame *frame, VariableListBuilder &builder) = 0;

private:
    QTreeWidget *m_list;
};
