/*
 * Hands callers the hook that runs menu scripts: the installed one, or a static default that does
 * nothing, so the result is never null.
 */
#include "ide/ui/MenuScriptHook.h"

namespace {

MenuScriptHook defaultScriptHook;
MenuScriptHook *installedScriptHook = nullptr;

} // namespace

MenuScriptHook::~MenuScriptHook() = default;

void MenuScriptHook::runScript(const QString &, bool) {}

MenuScriptHook *menuScriptHook()
{
    return installedScriptHook ? installedScriptHook : &defaultScriptHook;
}

void setMenuScriptHook(MenuScriptHook *hook)
{
    installedScriptHook = hook;
}
