#include "tools/common/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void putField(std::string &out, const char *tag, std::string_view value)
{
    out += tag;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

// A signature is at most one kind letter and eight numbers of 20 digits, each after a blank.
constexpr size_t signatureRoom = 1 + 8 * 21;

// The signature of what stat answered (null: nothing there) into text; its length.
size_t signatureOf(const struct stat *st, char *text)
{
    if (!st) {
        text[0] = '-';
        return 1;
    }
    char *out = text;
    *out++ = S_ISREG(st->st_mode) ? 'f' : S_ISDIR(st->st_mode) ? 'd' : 'o';
    for (const unsigned long long n :
         {(unsigned long long)st->st_size, (unsigned long long)st->st_mtim.tv_sec, (unsigned long long)st->st_mtim.tv_nsec,
          (unsigned long long)st->st_ctim.tv_sec, (unsigned long long)st->st_ctim.tv_nsec, (unsigned long long)st->st_ino,
          (unsigned long long)st->st_dev, (unsigned long long)(st->st_mode & 07777)}) {
        *out++ = ' ';
        // Two digits a step: the front end makes thousands of these for each repeated build.
        out = std::to_chars(out, text + signatureRoom, n).ptr;
    }
    return size_t(out - text);
}

// One field of the record at pos, viewed in place: its tag and value; false at the end or on damage.
bool viewField(std::string_view text, size_t &pos, std::string_view &tag, std::string_view &value)
{
    const size_t blank = text.find(' ', pos);
    const size_t end = blank == std::string_view::npos ? blank : text.find('\n', blank);
    if (end == std::string_view::npos || end == blank + 1)
        return false;
    size_t length = 0;
    for (size_t i = blank + 1; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9' || length > text.size())
            return false;
        length = length * 10 + size_t(text[i] - '0');
    }
    if (length > text.size() - end - 1 || text.size() - end - 1 - length < 1 || text[end + 1 + length] != '\n')
        return false;
    tag = std::string_view(text.data() + pos, blank - pos);
    value = std::string_view(text.data() + end + 1, length);
    pos = end + 2 + length;
    return true;
}

// Handles of the folders the record's files lie in: thousands of files in a few folders, each
// asked from its folder's handle rather than walking its whole path again.
class FolderHandles
{
public:
    ~FolderHandles()
    {
        for (const auto &entry : m_handles)
            if (entry.second >= 0)
                ::close(entry.second);
    }
    // stat of path; false when nothing is there.
    bool stat(std::string_view path, struct stat &st)
    {
        const size_t slash = path.rfind('/');
        std::string &name = m_name;
        if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) {
            name.assign(path);
            return ::stat(name.c_str(), &st) == 0;
        }
        const std::string_view folder = path.substr(0, slash);
        int handle = -1;
        if (m_lastHandle >= 0 && folder == m_lastFolder) {
            handle = m_lastHandle;
        } else {
            name.assign(folder);
            auto it = m_handles.find(name);
            if (it == m_handles.end())
                it = m_handles.emplace(name, ::open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)).first;
            handle = it->second;
            m_lastFolder = it->first;
            m_lastHandle = handle;
        }
        if (handle < 0) {
            name.assign(path);
            return ::stat(name.c_str(), &st) == 0;
        }
        name.assign(path.substr(slash + 1));
        return ::fstatat(handle, name.c_str(), &st, 0) == 0;
    }

private:
    std::unordered_map<std::string, int> m_handles;
    std::string_view m_lastFolder;
    int m_lastHandle = -1;
    std::string m_name;
};

} // namespace

std::string fileSignature(const char *path)
{
    struct stat st;
    return fileSignature(::stat(path, &st) == 0 ? &st : nullptr);
}

std::string fileSignature(const struct stat *st)
{
    char text[signatureRoom];
    return std::string(text, signatureOf(st, text));
}

extern char **environ;

std::vector<std::string> runEnvironment(bool (*counts)(const char *entry))
{
    std::vector<std::string> variables;
    for (char **e = environ; e && *e; ++e)
        if (!counts || counts(*e))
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

// The environment as a digest, never as its text: variables can hold passwords and keys, and a
// record is a plain file. Two FNV-1a hashes with other starting values, 128 bits in hexadecimal.
std::string environmentDigest(const std::vector<std::string> &environment)
{
    std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
    const auto add = [&](unsigned char c) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ c) * 0x100000001b3ull;
        b ^= b >> 29;
    };
    for (const std::string &e : environment) {
        for (unsigned char c : e)
            add(c);
        add(0);
    }
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return std::string(text, 32);
}

std::string encodeReplayHead(const ReplayRecord &record, const char *magic, size_t room)
{
    room += std::strlen(magic) + record.folder.size() + 128;
    for (const std::string &a : record.arguments)
        room += a.size() + 32;
    std::string out;
    out.reserve(room);
    out = magic;
    putField(out, "folder", record.folder);
    for (const std::string &a : record.arguments)
        putField(out, "argument", a);
    putField(out, "environment", environmentDigest(record.environment));
    return out;
}

void appendReplayFile(std::string &out, std::string_view path, const struct stat *st)
{
    char signature[signatureRoom];
    putField(out, "file", path);
    putField(out, "signature", std::string_view(signature, signatureOf(st, signature)));
}

void appendReplayTail(std::string &out, const std::string &transcript)
{
    putField(out, "transcript", transcript);
    out += "end\n";
}

std::string encodeReplay(const ReplayRecord &record, const char *magic)
{
    // Room for it all at once: a record of a large build holds thousands of files.
    size_t room = record.transcript.size() + 64;
    for (const auto &[path, signature] : record.files)
        room += path.size() + signature.size() + 48;
    std::string out = encodeReplayHead(record, magic, room);
    for (const auto &[path, signature] : record.files) {
        putField(out, "file", path);
        putField(out, "signature", signature);
    }
    appendReplayTail(out, record.transcript);
    return out;
}

bool replayHolds(std::string_view text, const char *magic, int count, const char *const *words,
                 const std::vector<std::string> &environment, std::string_view &transcript)
{
    const size_t magicLength = std::strlen(magic);
    if (text.compare(0, magicLength, magic) != 0)
        return false;
    size_t arguments = 0;
    bool folder = false, haveTranscript = false, sameEnvironment = false;
    std::string_view tag, value, path;
    FolderHandles folders;
    struct stat st;
    char signature[signatureRoom];
    for (size_t pos = magicLength; pos < text.size();) {
        if (text.compare(pos, std::string_view::npos, "end\n") == 0)
            return folder && haveTranscript && arguments == size_t(count) && sameEnvironment && path.empty();
        if (!viewField(text, pos, tag, value))
            return false;
        if (tag == "folder") {
            if (folder || value.empty() || value != workingFolder())
                return false;
            folder = true;
        } else if (tag == "argument") {
            if (arguments >= size_t(count) || value != words[arguments])
                return false;
            ++arguments;
        } else if (tag == "environment" && !sameEnvironment) {
            if (value != environmentDigest(environment))
                return false;
            sameEnvironment = true;
        } else if (tag == "file" && path.empty()) {
            path = value;
            if (path.empty())
                return false;
        } else if (tag == "signature" && !path.empty()) {
            const size_t length = signatureOf(folders.stat(path, st) ? &st : nullptr, signature);
            if (value != std::string_view(signature, length))
                return false;
            path = std::string_view();
        } else if (tag == "transcript" && !haveTranscript) {
            transcript = value;
            haveTranscript = true;
        } else {
            return false;
        }
    }
    return false;
}

MappedFile::MappedFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < 256 * 1024 * 1024) {
        void *data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data != MAP_FAILED) {
            m_data = static_cast<const char *>(data);
            m_size = size_t(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<char *>(m_data), m_size);
}

void writeAll(int fd, std::string_view text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
}

int runInstead(const char *name, int argc, char **argv)
{
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? size_t(n) : 0);
    const size_t slash = self.rfind('/');
    const std::string full = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + '/' + name;
    ::execv(full.c_str(), argv);
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : name, full.c_str(), std::strerror(reason));
    return 1;
}
