#pragma once

#include <QObject>

class Frame;

// What the debug windows ask of the debug session: the frame selected while the program is stopped.
// The IDE's session implements it and installs itself with setDebugSessionInterface; without one
// nothing is debugged. The signals follow the session.
class DebugSessionInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The selected frame while stopped; null otherwise.
    virtual Frame *stoppedFrame() const = 0;

signals:
    // The run state changed (idle, building, running, stopped).
    void runStateChanged();
    // A frame of the call stack was selected; -1 when none is.
    void frameSelected(int index);
};

DebugSessionInterface *debugSessionInterface();
void setDebugSessionInterface(DebugSessionInterface *session);
