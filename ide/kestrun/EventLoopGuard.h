#pragma once

#include "ide/app/VeskApplication.h"

#include <QString>

#include <exception>
#include <functional>

// The IDE's application object with the guard every event handler runs in: an HException that a
// handler lets out is shown through the error display, a cancel is dropped, and any other exception
// ends the event loop to be thrown again from guardedExec, so nothing travels through the loop.
class KestrunApplication : public VeskApplication
{
public:
    using ErrorDisplay = std::function<void(const QString &text)>;

    KestrunApplication(int &argc, char **argv);

    void setErrorDisplay(ErrorDisplay display) { m_display = std::move(display); }
    bool notify(QObject *receiver, QEvent *event) override;

    // exec, then the exception that ended it, if any.
    int guardedExec();

private:
    ErrorDisplay m_display;
    std::exception_ptr m_fatal;
};

// Runs the event loop until it returns normally: an HException that escapes is shown and a cancel
// dropped, and the loop is entered again; any other exception is thrown on.
int runGuardedEventLoop(const std::function<int()> &exec, const KestrunApplication::ErrorDisplay &display);
