#include "tools/common/ArgParse.h"

#include "tools/common/HelpWords.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include <sys/stat.h>

namespace {

constexpr int maxIndirectDepth = 100;
constexpr int indirectPieceSize = 1024; // 1023 characters and the terminator

// Words read from indirect files stay valid for the life of the process: handlers may keep them.
std::deque<std::string> &indirectWords()
{
    static std::deque<std::string> words;
    return words;
}

std::ostream &nullStream()
{
    struct NullBuffer : std::streambuf { int overflow(int c) override { return c; } };
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

} // namespace

ArgParse::ArgParse()
    : m_reporter(ErrorReporter::instance())
{
}

ArgParse::~ArgParse()
{
    m_options.clear();
}

std::ostream &ArgParse::error()
{
    return m_reporter ? m_reporter->error() : nullStream();
}

void ArgParse::addFlagOption(const char *text, bool *flag)
{
    Option option;
    option.flagTarget = flag;
    m_options[text] = std::move(option);
}

void ArgParse::parseOptions(int count, const char *const *words)
{
    for (int i = 0; i < count; ++i) {
        const char *word = words[i];
        auto it = m_options.find(word);
        // What users type to find a program's usage is read as its "-help".
        if (it == m_options.end() && isHelpWord(word))
            it = m_options.find("-help");
        if (it == m_options.end()) {
            if (word[0] == '@')
                parseIndirectFile(word + 1);
            else if (word[0] == '-')
                error() << "unrecognised option " << word << std::endl;
            else
                argument(word);
            continue;
        }
        const Option &option = it->second;
        const char *arg = nullptr;
        if (option.kind == NextArgument) {
            if (i + 1 >= count) {
                error() << "expected argument for option " << word << std::endl;
                return;
            }
            arg = words[++i];
        }
        if (option.hasHandler)
            option.handler(it->first.c_str(), arg);
        else if (option.flagTarget)
            *option.flagTarget = true;
    }
}

void ArgParse::parseIndirectFile(const char *path)
{
    if (m_indirectDepth == maxIndirectDepth) {
        error() << "too many indirect files" << std::endl;
        return;
    }
    FILE *file = std::fopen(path, "r");
    int reason = errno;
    // A folder opens for reading here but holds no lines to read.
    struct stat status {};
    if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        file = nullptr;
        reason = EISDIR;
    }
    if (!file) {
        error() << "can't open indirect file " << path << ": " << std::strerror(reason) << std::endl;
        return;
    }
    ++m_indirectDepth;
    char piece[indirectPieceSize];
    int lineNumber = 0;
    while (std::fgets(piece, sizeof piece, file)) {
        ++lineNumber;
        if (piece[0] == '#')
            continue;
        std::vector<const char *> words;
        if (tokenize(path, lineNumber, piece, words) > 0)
            parseOptions(int(words.size()), words.data());
    }
    std::fclose(file);
    --m_indirectDepth;
}

int ArgParse::tokenize(const char *path, int lineNumber, const char *text, std::vector<const char *> &words)
{
    std::vector<std::string> found;
    const char *p = text;
    auto atLineEnd = [](char c) { return c == '\0' || c == '\n'; };
    for (;;) {
        while (*p == ' ')
            ++p;
        if (atLineEnd(*p))
            break;
        if (*p == '"') {
            const char *start = ++p;
            while (!atLineEnd(*p) && *p != '"')
                ++p;
            if (*p != '"') {
                error() << "unterminated string in indirect file " << path << "(" << lineNumber << ")"
                        << std::endl;
                words.clear();
                return 0;
            }
            found.emplace_back(start, p);
            ++p;
        } else {
            const char *start = p;
            while (!atLineEnd(*p) && *p != ' ')
                ++p;
            found.emplace_back(start, p);
        }
    }
    words.clear();
    for (std::string &w : found) {
        indirectWords().push_back(std::move(w));
        words.push_back(indirectWords().back().c_str());
    }
    return int(words.size());
}
