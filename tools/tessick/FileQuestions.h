#pragma once

// What tessick-full asks of the file system, noted where the C library takes the questions (stat,
// open, access, opendir, realpath ...), so that every one is seen: the build system's, the project
// loader's, the settings store's and the toolkit's own. A no-op build's record lists them all, and
// the record is only sound when the run changed nothing and ran nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace FileQuestions {

// True when the run can be repeated from what it asked, with the program's own files (its
// executable, the libraries loaded, the loader's cache) noted too; no more is noted after it.
// False when it cannot: it wrote, removed or created something, ran a child process, asked relative
// to an open folder, found a symbolic link where it asked about the link itself, a file answered
// differently within the run, or one had changed too shortly before the run for its times to tell
// a later change (the file system's clock ticks coarsely).
// After startCheck, the run is the check: what the set-up asked, and what the build before the
// check read other than its build files, must still answer as it did then; the record holds the
// check's questions and those.
bool answers();

// The set-up is over (solution, settings): what is asked from now on is the build's. True while
// nothing has spoiled the run so far: it changed nothing and ran nothing.
bool beginBuild();

// After a build that ran commands (and changed files in folders), before a build of the same
// that checks whether a no-op build would now find nothing to do: what was asked so far is set
// aside and noting starts afresh. The file system's clock is first read through a probe on each
// folder's device and waited for until it has moved past every change made there, so that the
// files just written can vouch for themselves in the check. False when the run cannot be
// repeated whatever the check finds (FileQuestions::spoil) or a check started already.
bool startCheck(const std::vector<std::string> &folders);

// The paths asked about in the order first asked, each with what stat then answered (null:
// nothing there), for the record.
void forEachAnswer(const std::function<void(std::string_view path, const struct stat *st)> &each);

// When the run began (when the first question was noted), in nanoseconds since 1970.
int64_t started();

// While one is open, this thread's questions are not noted: they read what does not decide the
// build's outcome (the store of the files it read last time, which only saves reading them again).
class Aside
{
public:
    Aside();
    ~Aside();
    Aside(const Aside &) = delete;
    Aside &operator=(const Aside &) = delete;

private:
    bool m_noting;
};

// No more noting: what the program does next (writing the record) is not part of the run.
void stop();

// The run cannot be repeated from its record (it printed a warning, defined a macro, ...), and
// no check after its build makes it so.
void spoil();

} // namespace FileQuestions
