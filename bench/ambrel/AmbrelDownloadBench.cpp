// Download plus verify of a 1 MB ELF image: the installed ambrel on the simulator target ("sim",
// Generic ARM9 board) beside the debugger's load and compare-sections into the emulator started
// halted, each a whole program run measured on the wall clock. The last line gives the ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int repetitions = 5;

struct Run
{
    double seconds = 0;
    int status = -1;
    std::string output;
};

// Runs the program with standard input from /dev/null and both output streams into one file.
Run runProgram(const std::vector<std::string> &words, const std::string &folder, const std::string &logFile,
               const std::vector<std::string> &extraEnvironment)
{
    std::vector<std::string> environment(extraEnvironment);
    for (char **e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char *> envp, argv;
    for (std::string &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy(words);
    for (std::string &w : copy)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string here = folder;
    posix_spawn_file_actions_addchdir_np(&actions, here.c_str());

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(logFile);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::size_t occurrences(const std::string &text, const std::string &word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

struct Figures
{
    double best = 0;
    double median = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Runs the command the given number of times; every run must succeed and pass the check.
Figures timed(const char *what, const std::vector<std::string> &words, const std::string &folder,
              const std::vector<std::string> &environment, bool (*check)(const Run &))
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const Run run = runProgram(words, folder, folder + "/log.txt", environment);
        if (run.status != 0 || !check(run)) {
            std::fprintf(stderr, "%s failed (status %d):\n%s\n", what, run.status, run.output.c_str());
            std::exit(1);
        }
        times.push_back(run.seconds);
    }
    return figuresOf(times);
}

bool ambrelQuiet(const Run &run)
{
    return run.output.empty();
}

bool gdbLoadedAndMatched(const Run &run)
{
    return run.output.find("Loading section .bulk, size 0x100000") != std::string::npos &&
           occurrences(run.output, ": matched.") == 2 && run.output.find("MIS-MATCHED") == std::string::npos;
}

bool gdbMatchedOne(const Run &run)
{
    return occurrences(run.output, ": matched.") == 1 && run.output.find("MIS-MATCHED") == std::string::npos;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/ambrel-bench-XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string work = made;
    std::filesystem::copy_file(BULK_SOLUTION, work + "/Bulk.vzp");
    const std::string elf = BULK_ELF;
    const std::vector<std::string> ambrelEnvironment = {"XDG_CONFIG_HOME=" + work + "/config"};

    const std::vector<std::string> ambrel = {AMBREL_PROGRAM, "-target", "sim", "-solution", "Bulk.vzp",
                                             "-project", "Bulk", "-config", "ARM9", "-quiet"};
    std::vector<std::string> ambrelLoad = ambrel;
    ambrelLoad.push_back(elf);
    std::vector<std::string> ambrelSmall = ambrel;
    ambrelSmall.push_back(SMALL_ELF);

    const std::string qemu = "target remote | exec qemu-system-arm -M versatilepb -m 128M -nographic "
                             "-monitor none -serial none -S -gdb stdio";
    const std::vector<std::string> gdbEnvironment = {"QEMU_AUDIO_DRV=none"};
    const std::vector<std::string> gdbLoad = {"gdb-multiarch", "-batch", "-nx", "-ex", "set remotetimeout 30",
                                              "-ex", qemu, "-ex", "load",
                                              "-ex", "compare-sections", "-ex", "kill", elf};
    std::vector<std::string> gdbSmall = gdbLoad;
    gdbSmall.back() = SMALL_ELF;

    // One run of each first, unmeasured, so neither side pays for a cold file cache.
    runProgram(ambrelLoad, work, work + "/log.txt", ambrelEnvironment);
    runProgram(gdbLoad, work, work + "/log.txt", gdbEnvironment);

    const Figures ours = timed("ambrel", ambrelLoad, work, ambrelEnvironment, ambrelQuiet);
    const Figures oursSmall = timed("ambrel with the small image", ambrelSmall, work, ambrelEnvironment, ambrelQuiet);
    const Figures peer = timed("gdb load", gdbLoad, work, gdbEnvironment, gdbLoadedAndMatched);
    const Figures peerSmall = timed("gdb load of the small image", gdbSmall, work, gdbEnvironment, gdbMatchedOne);

    struct stat st {};
    stat(elf.c_str(), &st);
    std::printf("image: %s (%lld bytes of file, 0x100000 + 8 bytes loadable), %d runs each, wall clock\n",
                elf.c_str(), static_cast<long long>(st.st_size), repetitions);
    std::printf("ambrel -target sim (Generic ARM9 board), download + verify, whole run "
                "(start, solution, connect, reset, download, verify, start of the program, which stops at its first "
                "instruction, disconnect, exit):\n"
                "  best %.3f s, median %.3f s\n",
                ours.best, ours.median);
    std::printf("  the same run with the 8-byte image of the program alone (shown only, not subtracted): "
                "best %.3f s, median %.3f s\n",
                oursSmall.best, oursSmall.median);
    std::printf("gdb-multiarch load + compare-sections into qemu-system-arm -M versatilepb -S, whole run "
                "(gdb start, ELF read, emulator start, load, compare, kill, exit):\n"
                "  best %.3f s, median %.3f s\n",
                peer.best, peer.median);
    std::printf("  the same run with the 8-byte image of the program alone (shown only, not subtracted): "
                "best %.3f s, median %.3f s\n",
                peerSmall.best, peerSmall.median);
    std::printf("(ambrel's simulator runs inside its own process; gdb sends the bytes to the emulator over a pipe "
                "in its remote protocol)\n");
    std::printf("ratio (ambrel / gdb+qemu, whole runs): best %.3f, median %.3f\n", ours.best / peer.best,
                ours.median / peer.median);

    std::filesystem::remove_all(work);
    return 0;
}
