#pragma once

#include <functional>
#include <memory>

class KestrunApplication;
class StartupMainWindow;

using MainWindowFactory = std::function<std::unique_ptr<StartupMainWindow>(KestrunApplication &application)>;

// The IDE's program: start-up in its fixed order, the event loop in its guard, and the exit code.
int kestrunMain(int argc, char **argv, const MainWindowFactory &makeMainWindow);

// Exit codes besides the event loop's own.
constexpr int KestrunExitHandedOver = 0;
constexpr int KestrunExitFailure = 1;
