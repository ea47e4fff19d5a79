#pragma once

#include "ide/app/SingleApplication.h"

#include <QEvent>
#include <QObject>

#include <memory>

// What the application object needs of the main window: context help for F1.
class ContextHelpProvider
{
public:
    virtual ~ContextHelpProvider() = default;
    // Help for the focused widget or for the word at the code editor's cursor.
    virtual void helpHelpClicked() = 0;
};

// The signal a deferred action carries; connect to it before posting the action.
class DeferredSignal : public QObject
{
    Q_OBJECT

public:
    void activate() { emit activated(); }

signals:
    void activated();
};

// An event that activates its signal when it is dispatched and then reaches no receiver.
class DeferredAction : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1000);

    DeferredAction() : QEvent(EventType), m_signal(std::make_unique<DeferredSignal>()) {}
    DeferredSignal *signal() const { return m_signal.get(); }

private:
    std::unique_ptr<DeferredSignal> m_signal;
};

// The IDE's application object: one instance per user and release, F1 for context help and the
// dispatch of deferred actions.
class VeskApplication : public SingleApplication
{
public:
    VeskApplication(int &argc, char **argv);
    ~VeskApplication() override;

    // Company, product and release, one blank between each.
    static QString identity();

    bool notify(QObject *receiver, QEvent *event) override;

    // The main window installs itself; without one F1 is only delivered.
    static void setContextHelpProvider(ContextHelpProvider *provider);
    static ContextHelpProvider *contextHelpProvider();
};
