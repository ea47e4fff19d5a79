#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One output pane or dock window as the main window handles it: its widget, the name it is shown
// under, and, for a pane that lists results, clearing them and stepping through them. A pane that
// lists nothing keeps the defaults: clearing does nothing and there is no next or previous.
class Pane
{
public:
    virtual ~Pane() = default;

    virtual QWidget *widget() const = 0;
    virtual QString displayName() const = 0;
    virtual void clear() {}
    virtual bool canNext() const { return false; }
    virtual bool canPrevious() const { return false; }
    virtual void goToNext() {}
    virtual void goToPrevious() {}
};

// The output window as the main window fills and shows it: named pages (the build log, the target
// log, the logs of searches), one shown at a time. Next and previous step through the results of
// the page shown when it is a build log. Names keep their "&"; pages compare by display name.
class OutputPane : public Pane
{
public:
    virtual void addLog(const QString &name, QWidget *page) = 0;
    // Nothing when no page has the name.
    virtual void showLog(const QString &name) = 0;
    // The names as added, each once.
    virtual QStringList logNames() const = 0;
    virtual bool isCurrentLog(const QString &name) const = 0;
};
