#pragma once

class QShowEvent;

#include "ide/app/SessionFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTreeWidget;

// One watched expression with the context it is evaluated in, as the session keeps it.
class Watchpoint : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(int active MEMBER active)
    Q_PROPERTY(QString filename MEMBER filename)
    Q_PROPERTY(int linenumber MEMBER linenumber)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int numelements MEMBER numelements)
    Q_PROPERTY(int evalMode MEMBER evalMode)
    Q_PROPERTY(int evalType MEMBER evalType)
    Q_PROPERTY(int radix MEMBER radix)

public:
    QString expression;
    int active = 1;
    QString filename;
    int linenumber = 0;
    QString name;
    int numelements = 0;
    int evalMode = 0;
    int evalType = 0;
    int radix = 0;
};

// A list of watched expressions, evaluated by the debugger in their file and line. The session keeps
// the watches under a "Watches" element.
class WatchWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    static constexpr const char *DefaultHelpName = "$ide_watch_window";

    explicit WatchWindow(QWidget *parent = nullptr, const QString &helpName = QString(), bool flag = true);
    ~WatchWindow() override;

    // The list: one row per watch, its expression and its value ("Name", "Value").
    QTreeWidget *list() const { return m_list; }
    // The value text of the watch's row; empty while not stopped.
    QString valueText(int row) const;

    QString helpName() const { return m_helpName; }
    bool flag() const { return m_flag; }

    // Adds a watch evaluated in that context (line counted from 1).
    void addWatch(const QString &file, int line, const QString &expression);
    // Removes the watch whose expression equals the text.
    void removeWatch(const QString &file, int line, const QString &expression);
    QList<Watchpoint *> watches() const;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    void clearAllWatches();
    // Evaluates every watch again in its own file and line, in the current frame; while the program
    // is not stopped the values are empty.
    void refresh();

protected:
    // Shown again, it evaluates for the state and frame of now.
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    QString m_helpName;
    bool m_flag;
    QTreeWidget *m_list;
    std::vector<std::unique_ptr<Watchpoint>> m_watches;
};

// The watch window that the add-to-watch commands add to.
extern WatchWindow *currentWatchWindow;
