// drossel: prepares the HTML help pages and the help contents files from a contents file.
//
// A run whose inputs and outputs are as the last run without changes left them does the same again:
// it prints what that run printed and writes nothing. This front end checks that from the run's
// replay record with a few stat calls and without the toolkit; any other run goes to the full
// program beside it (drossel-full), started in its place with the same arguments.

#include "tools/drossel/Replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file mapped for reading: the record is read once, in place, so it is not copied.
class MappedFile
{
public:
    explicit MappedFile(const std::string &path)
    {
        // Not held up by a pipe or device of that name: only a regular file is read.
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
    ~MappedFile()
    {
        if (m_data)
            ::munmap(const_cast<char *>(m_data), m_size);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    // Empty when the file could not be read.
    std::string_view text() const { return std::string_view(m_data, m_size); }

private:
    const char *m_data = nullptr;
    size_t m_size = 0;
};

bool replayed(int argc, char **argv)
{
    std::string folder;
    if (!outputFolderOf(argc, argv, folder))
        return false;
    const MappedFile record(folder + '/' + replayFileName);
    std::string_view out;
    if (record.text().empty() || !replayHolds(record.text(), argc, argv, out))
        return false;
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(STDERR_FILENO, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return true;
}

// The full program: drossel-full in this program's own folder.
std::string fullProgram()
{
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    self.resize(n > 0 ? size_t(n) : 0);
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/drossel-full";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 0 && replayed(argc, argv))
        return 0;
    const std::string full = fullProgram();
    ::execv(full.c_str(), argv);
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : "drossel", full.c_str(),
                 std::strerror(reason));
    return 1;
}
