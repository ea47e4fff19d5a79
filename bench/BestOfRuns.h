#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The best time in milliseconds of a number of runs (the files in the page cache after the first);
// count gets what the last run counted.
inline double bestOfRuns(int runs, const std::function<long()> &run, long &count)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        count = run();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e6);
    }
    return fastest;
}
