#pragma once

#include "build/BuildWindows.h"

#include <QString>

// The counters of one build-log entry: what it and the entries below it reported.
struct BuildLogCounts
{
    int failures = 0;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int occurrences = 0;

    // A failure counts as an error too; plain messages and unknown levels count nowhere.
    void count(int level);
    // "1 error, 2 warnings, 3 notes, 4 occurrences", each part only when not 0; empty for none.
    QString summary() const;
    // The level that decides an entry's icon: the first of failure, error, warning and note that
    // was counted; LogMessage when none was.
    int worstLevel() const;
    bool any() const { return failures || errors || warnings || notes || occurrences; }
};

// How long a timed group took: "999 ms", "9.9 seconds", "59 seconds", "62:05 minutes"; numbers of
// the first and third forms are grouped with ",".
QString elapsedText(qint64 milliseconds);
