#pragma once

#include <QObject>

class Frame;
class ObjectFileInterface;
class ProjectElement;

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
    // Selects the selected frame again: the frames are read anew and every display refreshes (after
    // a window wrote the target).
    virtual void reselectFrame() {}
    // Makes the frame of that index (0 the innermost) the selected one.
    virtual void selectFrame(int) {}
    // The debugger's frames were replaced (a window moved the current location): the call stack is
    // shown anew and its innermost frame selected, without reading the target again.
    virtual void showNewFrames() {}
    // Whether a target is connected (debugging or not).
    virtual bool isTargetConnected() const { return false; }
    // Whether the current location shows as machine instructions (disassembly or mixed).
    virtual bool showsMachineInstructions() const { return false; }
    // The object file of the active project's executable; null when there is none. Owned by the IDE.
    virtual ObjectFileInterface *currentExecutable() const { return nullptr; }

signals:
    // The run state changed (idle, building, running, stopped).
    void runStateChanged();
    // A frame of the call stack was selected; -1 when none is.
    void frameSelected(int index);
    // The program stopped (or its stop is shown again) and the frames were read anew: the
    // breakpoints' states and the call stack follow.
    void debugStateUpdated();
    // The debugger's frames were replaced without a stop (showNewFrames): the call stack follows.
    void framesReplaced();
    // The main window's announcements to the display windows: debugging begins with the project and
    // build configuration, debugging ends, and what the displays show is out of date.
    void startingDebugger(ProjectElement *project, const QString &configuration);
    void stoppingDebugger();
    void invalidateDisplayWindows();
};

DebugSessionInterface *debugSessionInterface();
void setDebugSessionInterface(DebugSessionInterface *session);
