#pragma once

// The replay record of a run that changed nothing: what it was given (arguments, folder,
// environment), what it asked of the file system and what it printed. A later run given the
// same, whose files all answer the same, would do the same: it prints the text and writes nothing.
// Plain C++ without the toolkit, so that drossel's front end can check it without loading Qt.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The record's name in the output folder.
extern const char *const replayFileName;

struct ReplayRecord
{
    std::string folder;                   // the working folder
    std::vector<std::string> arguments;   // all of them, the program's name first
    std::vector<std::string> environment; // the variables a run depends on, as NAME=VALUE, sorted
    std::vector<std::pair<std::string, std::string>> files;   // path and fileSignature
    std::string transcript;               // the standard error text of the run
};

// What the file system answers about path (following links): its kind, size, times and identity;
// "-" when there is nothing.
std::string fileSignature(const char *path);
// The variables of this process that a run depends on (locale, time zone, the toolkit's own), sorted.
std::vector<std::string> runEnvironment();
// The working folder; empty when it cannot be told.
std::string workingFolder();

std::string encodeReplay(const ReplayRecord &record);

// The output folder that drossel's command line names (positional argument 2, "html" without one);
// false when the line is one the front end does not read (an indirect file, an unknown option, an
// option without its argument): then the full run decides.
bool outputFolderOf(int count, const char *const *words, std::string &folder);

// True when the record (encodeReplay's text) was made with these arguments, in this folder and
// environment, and every file it names answers as it did; transcript then views its printed text.
bool replayHolds(std::string_view text, int count, const char *const *words, std::string_view &transcript);
