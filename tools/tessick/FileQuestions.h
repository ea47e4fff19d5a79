#pragma once

// What tessick-full asks of the file system, noted where the C library takes the questions (stat,
// open, access, opendir, realpath ...), so that every one is seen: the build system's, the project
// loader's, the settings store's and the toolkit's own. A no-op build's record lists them all, and
// the record is only sound when the run changed nothing and ran nothing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace FileQuestions {

// The paths asked about in the order first asked, each with its signature (fileSignature) as then
// answered, and the program's own files (its executable, the libraries loaded, the loader's cache).
// False when the run cannot be repeated from them: it wrote, removed or created something, ran a
// child process, asked relative to an open folder, found a symbolic link where it asked about the
// link itself, a file answered differently within the run, or one had changed too shortly before
// the run for its times to tell a later change (the file system's clock ticks coarsely).
bool answers(std::vector<std::pair<std::string, std::string>> &files);

// No more noting: what the program does next (writing the record) is not part of the run.
void stop();

// The run cannot be repeated from its record (it printed a warning, defined a macro, ...).
void spoil();

} // namespace FileQuestions
