#pragma once

// Child processes measured for the benchmarks that set a whole program beside a peer's: wall time,
// processor time and peak resident memory of each run, runs taken in turns; and the figures of two
// sides taken in alternating pairs, as medians with the pairs' lowest and highest ratios.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace {

// What one run of a process cost: wall time, processor time (user and system) and peak resident memory.
struct Run
{
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// The processor time (user and system, all threads) this process has used, in ms: steadier than the
// wall time on a busy machine.
inline double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// With peakFile, the command runs under /usr/bin/time, which writes the peak there: a child spawned
// straight from a large process starts its peak at that process's size (the kernel keeps the larger
// of the two across exec), while time is small. With outputFile, the standard output goes there.
inline Run runProcess(const std::vector<std::string> &command, const std::string &peakFile = std::string(),
               const std::string &outputFile = std::string())
{
    Run run;
    std::vector<std::string> words;
    if (!peakFile.empty())
        words = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char *> argv;
    for (const std::string &a : words)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto toSeconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    run.peakMiB = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!peakFile.empty()) {
        run.peakMiB = 0;
        if (FILE *f = std::fopen(peakFile.c_str(), "r")) {
            long kb = 0;
            while (std::fscanf(f, "%ld", &kb) != 1 && std::fscanf(f, "%*[^\n]\n") != EOF) {
            }
            run.peakMiB = double(kb) / 1024.0;
            std::fclose(f);
        }
    }
    return run;
}

// Keeps the best times and the largest peak of the runs so far.
inline bool keepBest(Run &best, const Run &r)
{
    if (!r.ok) {
        best = r;
        return false;
    }
    best.seconds = best.ok ? std::min(best.seconds, r.seconds) : r.seconds;
    best.cpuSeconds = best.ok ? std::min(best.cpuSeconds, r.cpuSeconds) : r.cpuSeconds;
    best.peakMiB = std::max(best.peakMiB, r.peakMiB);
    best.ok = true;
    return true;
}

// The best times and the largest peak of a few runs of each command, taken in turns so that the
// load of a shared machine falls on all of them alike.
inline std::vector<Run> measureInTurns(const std::vector<std::vector<std::string>> &commands, int runs,
                                const std::string &peakFile = std::string())
{
    std::vector<Run> best(commands.size());
    std::vector<bool> failed(commands.size(), false);
    for (int i = 0; i < runs; ++i)
        for (std::size_t c = 0; c < commands.size(); ++c)
            if (!failed[c] && !keepBest(best[c], runProcess(commands[c], peakFile)))
                failed[c] = true;
    return best;
}

// The milliseconds a peer timed itself and printed on a line of its own after "@@@" (gdb's Python
// timing its commands, without its own start-up), or -1 when it printed none.
inline double peerReportedMs(const std::vector<std::string> &command)
{
    char name[] = "/tmp/bench-peer-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return -1;
    close(fd);
    runProcess(command, std::string(), name);
    double ms = -1;
    if (FILE *f = std::fopen(name, "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f))
            if (!std::strncmp(line, "@@@", 3))
                ms = std::atof(line + 3);
        std::fclose(f);
    }
    unlink(name);
    return ms;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Two sides measured in turns, ours then the peer's in each pair, so that a shared machine's load
// falls on both alike: the median figure of each side and the median, lowest and highest of the
// pairs' ratios (ours over the peer's).
struct Pairs
{
    bool ok = false;
    int pairs = 0;
    double ours = 0;
    double theirs = 0;
    double ratio = 0;
    double lowest = 0;
    double highest = 0;

    // "ratio 0.52 (0.40-0.74, 9 pairs)"
    std::string text() const
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "ratio %.2f (%.2f-%.2f, %d pairs)", ratio, lowest, highest, pairs);
        return buffer;
    }
};

// A figure below 0 from either side is a failed run: the pairs end there, not ok.
inline Pairs alternatePairs(int pairs, const std::function<double()> &ours, const std::function<double()> &theirs)
{
    Pairs result;
    std::vector<double> a, b, ratios;
    for (int i = 0; i < pairs; ++i) {
        const double x = ours();
        const double y = x < 0 ? -1 : theirs();
        if (x < 0 || y <= 0)
            return result;
        a.push_back(x);
        b.push_back(y);
        ratios.push_back(x / y);
    }
    result.ok = !ratios.empty();
    result.pairs = int(ratios.size());
    result.ours = median(a);
    result.theirs = median(b);
    result.ratio = median(ratios);
    if (result.ok) {
        result.lowest = *std::min_element(ratios.begin(), ratios.end());
        result.highest = *std::max_element(ratios.begin(), ratios.end());
    }
    return result;
}

// The number after "--pairs" on the command line, or fallback.
inline int pairsOption(int argc, char **argv, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--pairs"))
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

inline std::string selfPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace
