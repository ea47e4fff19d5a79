#pragma once

#include "ide/app/SessionFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

// One breakpoint row of the breakpoints window: its group, where it stops and its state.
class BreakpointListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(int state MEMBER state)

public:
    QString group;
    QString expression;
    int state = 0;
};

// The breakpoints of the solution in groups. The session keeps one "BreakpointListItem" element per
// breakpoint row.
class BreakpointWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = "(Default)";

    explicit BreakpointWindow(QWidget *parent = nullptr);
    ~BreakpointWindow() override;

    // Adds a row; an empty group is the default group.
    BreakpointListItem *addBreakpoint(const QString &group, const QString &expression, int state);
    QList<BreakpointListItem *> breakpoints() const;
    // Group names in the order they were first met.
    QStringList groups() const { return m_groups; }

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    // Empties the list.
    void clearList();

private:
    std::vector<std::unique_ptr<BreakpointListItem>> m_items;
    QStringList m_groups;
};

extern BreakpointWindow *breakpointWindow;
