#pragma once

// The record of a run that changed nothing: what it was given (arguments, folder, environment),
// what it asked of the file system and what it printed. A later run given the same, whose files
// all answer the same, would do the same: it prints the text and writes nothing. Plain C++ without
// the toolkit, so that a program's front end can check it without loading Qt.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct stat;

struct ReplayRecord
{
    std::string folder;                   // the working folder
    std::vector<std::string> arguments;   // all of them, the program's name first
    std::vector<std::string> environment; // the variables a run depends on, as NAME=VALUE, sorted (kept as a digest)
    std::vector<std::pair<std::string, std::string>> files;   // path and fileSignature
    std::string transcript;               // the text the run printed
};

// What the file system answers about path (following links): its kind, size, times and identity;
// "-" when there is nothing. The second form from what stat answered (null: nothing there).
std::string fileSignature(const char *path);
std::string fileSignature(const struct stat *st);
// The variables of this process for which counts is true (all of them when it is null), sorted.
std::vector<std::string> runEnvironment(bool (*counts)(const char *entry));
// The working folder; empty when it cannot be told.
std::string workingFolder();

// The record as text, after the program's magic line.
std::string encodeReplay(const ReplayRecord &record, const char *magic);
// The same text in pieces, for a record of many files written as they come: the head (magic,
// folder, arguments, environment; the files are not looked at), with room reserved for that many
// more bytes; each file with what stat answered about it (null: nothing there); the transcript
// and the end.
std::string encodeReplayHead(const ReplayRecord &record, const char *magic, size_t room);
void appendReplayFile(std::string &out, std::string_view path, const struct stat *st);
void appendReplayTail(std::string &out, const std::string &transcript);

// True when the record (encodeReplay's text with this magic) was made with these arguments, in this
// folder and environment, and every file it names answers as it did; transcript then views its
// printed text.
bool replayHolds(std::string_view text, const char *magic, int count, const char *const *words,
                 const std::vector<std::string> &environment, std::string_view &transcript);

// A record file mapped for reading: read once, in place, so it is not copied. Not held up by a
// pipe or device of that name: only a regular file is read.
class MappedFile
{
public:
    explicit MappedFile(const std::string &path);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    // Empty when the file could not be read.
    std::string_view text() const { return std::string_view(m_data, m_size); }

private:
    const char *m_data = nullptr;
    size_t m_size = 0;
};

// Writes all of text to the file handle (as far as it takes it).
void writeAll(int fd, std::string_view text);

// Starts the program called name in this program's own folder in its place, with the same
// arguments; when that cannot be done, says so on the standard error stream and returns 1.
int runInstead(const char *name, int argc, char **argv);
