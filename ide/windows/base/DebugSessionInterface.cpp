/*
 * Keeps the one session pointer that callers share; a later install replaces it without deleting
 * the old.
 */
#include "ide/windows/base/DebugSessionInterface.h"

namespace {
DebugSessionInterface *installedSession = nullptr;
} // namespace

DebugSessionInterface *debugSessionInterface()
{
    return installedSession;
}

void setDebugSessionInterface(DebugSessionInterface *session)
{
    installedSession = session;
}
