#include "tools/drossel/Replay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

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

void putField(std::string &out, const char *tag, const std::string &value)
{
    out += tag;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

// One field at pos: its tag and value; false at the end or on damage.
bool getField(const std::string &text, size_t &pos, std::string &tag, std::string &value)
{
    const size_t blank = text.find(' ', pos);
    const size_t end = blank == std::string::npos ? blank : text.find('\n', blank);
    if (end == std::string::npos)
        return false;
    tag.assign(text, pos, blank - pos);
    size_t length = 0;
    for (size_t i = blank + 1; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9' || length > text.size())
            return false;
        length = length * 10 + size_t(text[i] - '0');
    }
    if (end + 1 == blank + 1 || length > text.size() - end - 1 || text.size() - end - 1 - length < 1 ||
        text[end + 1 + length] != '\n')
        return false;
    value.assign(text, end + 1, length);
    pos = end + 2 + length;
    return true;
}

} // namespace

std::string fileSignature(const char *path)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return "-";
    const char kind = S_ISREG(st.st_mode) ? 'f' : S_ISDIR(st.st_mode) ? 'd' : 'o';
    std::string s(1, kind);
    for (const long long n : {(long long)st.st_size, (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec,
                              (long long)st.st_ctim.tv_sec, (long long)st.st_ctim.tv_nsec, (long long)st.st_ino,
                              (long long)st.st_dev, (long long)(st.st_mode & 07777)}) {
        s += ' ';
        s += std::to_string(n);
    }
    return s;
}

std::vector<std::string> runEnvironment()
{
    std::vector<std::string> variables;
    for (char **e = environ; e && *e; ++e)
        if (isRunVariable(*e))
            variables.emplace_back(*e);
    std::sort(variables.begin(), variables.end());
    return variables;
}

std::string workingFolder()
{
    std::string folder(4096, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE || folder.size() > (1u << 20))
            return std::string();
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

std::string encodeReplay(const ReplayRecord &record)
{
    std::string out = magic;
    putField(out, "folder", record.folder);
    for (const std::string &a : record.arguments)
        putField(out, "argument", a);
    for (const std::string &e : record.environment)
        putField(out, "variable", e);
    for (const auto &[path, signature] : record.files) {
        putField(out, "file", path);
        putField(out, "signature", signature);
    }
    putField(out, "transcript", record.transcript);
    out += "end\n";
    return out;
}

bool decodeReplay(const std::string &text, ReplayRecord &record)
{
    record = ReplayRecord();
    const size_t magicLength = std::strlen(magic);
    if (text.compare(0, magicLength, magic) != 0)
        return false;
    size_t pos = magicLength;
    std::string tag, value;
    bool folder = false, transcript = false;
    while (pos < text.size()) {
        if (text.compare(pos, std::string::npos, "end\n") == 0)
            return folder && transcript;
        if (!getField(text, pos, tag, value))
            return false;
        if (tag == "folder" && !folder) {
            record.folder = value;
            folder = true;
        } else if (tag == "argument") {
            record.arguments.push_back(value);
        } else if (tag == "variable") {
            record.environment.push_back(value);
        } else if (tag == "file") {
            record.files.emplace_back(value, std::string());
        } else if (tag == "signature" && !record.files.empty() && record.files.back().second.empty()) {
            record.files.back().second = value;
        } else if (tag == "transcript" && !transcript) {
            record.transcript = value;
            transcript = true;
        } else {
            return false;
        }
    }
    return false;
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

bool replayHolds(const ReplayRecord &record, int count, const char *const *words)
{
    if (record.arguments.size() != size_t(count))
        return false;
    for (int i = 0; i < count; ++i)
        if (record.arguments[size_t(i)] != words[i])
            return false;
    if (record.folder.empty() || record.folder != workingFolder() || record.environment != runEnvironment())
        return false;
    for (const auto &[path, signature] : record.files)
        if (signature.empty() || fileSignature(path.c_str()) != signature)
            return false;
    return true;
}
