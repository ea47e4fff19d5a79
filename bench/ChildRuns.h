#pragma once

// Child processes measured for the benchmarks that set a whole program beside a peer's: wall time,
// processor time and peak resident memory of each run, runs taken in turns.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// With peakFile, the command runs under /usr/bin/time, which writes the peak there: a child spawned
// straight from a large process starts its peak at that process's size (the kernel keeps the larger
// of the two across exec), while time is small.
Run runProcess(const std::vector<std::string> &command, const std::string &peakFile = std::string())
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
bool keepBest(Run &best, const Run &r)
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
std::vector<Run> measureInTurns(const std::vector<std::vector<std::string>> &commands, int runs,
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

std::string selfPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace
