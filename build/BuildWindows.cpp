#include "build/BuildWindows.h"

namespace {
BuildLogInterface *g_buildLog = nullptr;
ProjectWindowInterface *g_projectWindow = nullptr;
} // namespace

BuildLogInterface *buildLog() { return g_buildLog; }
void setBuildLog(BuildLogInterface *log) { g_buildLog = log; }
ProjectWindowInterface *projectWindow() { return g_projectWindow; }
void setProjectWindow(ProjectWindowInterface *window) { g_projectWindow = window; }
