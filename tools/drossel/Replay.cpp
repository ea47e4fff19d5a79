#include "tools/drossel/Replay.h"

#include <cstring>
#include <iterator>

const char *const replayFileName = ".drossel-replay";

namespace {

const char *const magic = "drossel replay 1\n";

// Options of drossel's command line that take the next word, and those that stand alone.
const char *const argumentOptions[] = {"-t", "-bc", "-hc", "-hct", "-hctarg", "-ph", "-cp", "-cph", "-define"};
const char *const plainOptions[] = {"-buildall", "-nocp", "-help"};

bool isOneOf(const char *word, const char *const *list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(word, list[i]) == 0)
            return true;
    return false;
}

bool startsWith(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The variables that change what a run prints or writes: the locale (month names, the toolkit's
// text conversion), the time zone (the date in templates), the toolkit's own settings (its logging rules) and the
// folders its logging configuration is read from.
bool isRunVariable(const char *entry)
{
    static const char *const names[] = {"LANG=", "LANGUAGE=", "TZ=", "HOME=", "XDG_CONFIG_HOME=", "XDG_CONFIG_DIRS="};
    for (const char *name : names)
        if (startsWith(entry, name))
            return true;
    return startsWith(entry, "LC_") || startsWith(entry, "QT_");
}

} // namespace

std::vector<std::string> runEnvironment()
{
    return runEnvironment(isRunVariable);
}

std::string encodeReplay(const ReplayRecord &record)
{
    return encodeReplay(record, magic);
}

bool outputFolderOf(int count, const char *const *words, std::string &folder)
{
    int positional = 0;
    folder = "html";
    for (int i = 1; i < count; ++i) {
        const char *word = words[i];
        if (isOneOf(word, argumentOptions, std::size(argumentOptions))) {
            if (++i >= count)
                return false;
        } else if (isOneOf(word, plainOptions, std::size(plainOptions))) {
            continue;
        } else if (word[0] == '@' || word[0] == '-') {
            return false;
        } else if (++positional == 2) {
            folder = word;
        }
    }
    return true;
}

bool replayHolds(std::string_view text, int count, const char *const *words, std::string_view &transcript)
{
    return replayHolds(text, magic, count, words, runEnvironment(), transcript);
}
