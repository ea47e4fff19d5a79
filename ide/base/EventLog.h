#pragma once

#include <QString>

// Appends a line to the file that KESTRUN_EVENT_LOG names (the desktop tests read what the IDE did
// from it); nothing without the variable.
void logIdeEvent(const QString &line);
