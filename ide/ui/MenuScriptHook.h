#pragma once

#include <QString>

// Runs the script of a menu item. The IDE's script system installs its own; the default runs nothing.
class MenuScriptHook
{
public:
    virtual ~MenuScriptHook();
    // The script is the item's own text; processEvents keeps the event loop turning while it runs.
    virtual void runScript(const QString &source, bool processEvents);
};

MenuScriptHook *menuScriptHook();
// Installs the hook (not owned); null restores the default.
void setMenuScriptHook(MenuScriptHook *hook);
