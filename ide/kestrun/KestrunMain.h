#pragma once

#include <QString>

#include <functional>
#include <memory>

class KestrunApplication;
class StartupMainWindow;

using MainWindowFactory = std::function<std::unique_ptr<StartupMainWindow>(KestrunApplication &application)>;

// The IDE's program: start-up in its fixed order, the event loop in its guard, and the exit code.
int kestrunMain(int argc, char **argv, const MainWindowFactory &makeMainWindow);
// Everything after the application object, with the program's path and its optional file (null:
// none); the installation folder is set already.
int runKestrun(KestrunApplication &application, const QString &programPath, const QString &argument,
               const MainWindowFactory &makeMainWindow);

// Whether a toolkit message is the platform plug-in's chatter, kept off standard error.
bool isPlatformPluginNoise(const char *category, const QString &text);
// What kestrun prints when the toolkit cannot open a display, from DISPLAY and WAYLAND_DISPLAY.
QString noDisplayText();
// What a second start prints when the running instance refuses its argument.
QString refusedArgumentText(const QString &argument);

// Exit codes besides the event loop's own.
constexpr int KestrunExitHandedOver = 0;
constexpr int KestrunExitFailure = 1;
