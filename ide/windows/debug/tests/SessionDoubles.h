#pragma once

// Debug sessions as the windows ask them, without a main window: one that holds its own stopped
// frame, one that hands out an executable and counts how often it is asked for it.

#include "debugger/core/Frames.h"
#include "ide/windows/base/DebugSessionInterface.h"

namespace windowstest {

class OwnFrameSession : public DebugSessionInterface
{
public:
    Frame *stoppedFrame() const override { return stopped ? const_cast<Frame *>(&frame) : nullptr; }
    Frame frame;
    bool stopped = true;
};

class ExecutableSession : public DebugSessionInterface
{
public:
    Frame *stoppedFrame() const override { return nullptr; }
    ObjectFileInterface *currentExecutable() const override
    {
        ++asked;
        return file;
    }
    ObjectFileInterface *file = nullptr;
    mutable int asked = 0;
};

} // namespace windowstest
