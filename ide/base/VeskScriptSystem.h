#pragma once

#include "target/TargetScriptHost.h"

// The IDE's script system as the targets use it: one script at a time in a fresh context, errors
// shown through the main window's services ("Script Runtime Error").
class VeskScriptSystem : public ConsoleTargetScriptHost
{
public:
    // Made on first use and installed as the targets' script host.
    static VeskScriptSystem &instance();

protected:
    void reportError(const QString &title, const QString &text) override;
};
