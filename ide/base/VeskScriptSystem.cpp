#include "ide/base/VeskScriptSystem.h"

#include "ide/base/MainWindowServices.h"

VeskScriptSystem &VeskScriptSystem::instance()
{
    static VeskScriptSystem system;
    setTargetScriptHost(&system);
    return system;
}

void VeskScriptSystem::reportError(const QString &title, const QString &text)
{
    mainWindowServices()->showError(title, text);
}
