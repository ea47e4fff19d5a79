#pragma once

#include <sys/stat.h>

#include <ctime>

// What stat tells of a file, as much as shows a change: its mode, size, inode and device and its
// modification and change times to the nanosecond. A path with nothing there has a status too.
struct FileStatus
{
    bool present = false;
    mode_t mode = 0;
    off_t size = 0;
    ino_t ino = 0;
    dev_t dev = 0;
    struct timespec mtim = {};
    struct timespec ctim = {};

    FileStatus() = default;
    explicit FileStatus(const struct stat &st)
        : present(true), mode(st.st_mode), size(st.st_size), ino(st.st_ino), dev(st.st_dev), mtim(st.st_mtim),
          ctim(st.st_ctim)
    {
    }
    static FileStatus of(const char *path)
    {
        struct stat st;
        return ::stat(path, &st) == 0 ? FileStatus(st) : FileStatus();
    }

    // The status as stat gives it (zero where it keeps nothing).
    struct stat status() const
    {
        struct stat st = {};
        st.st_mode = mode;
        st.st_size = size;
        st.st_ino = ino;
        st.st_dev = dev;
        st.st_mtim = mtim;
        st.st_ctim = ctim;
        return st;
    }

    bool operator==(const FileStatus &o) const
    {
        return present == o.present
            && (!present
                || (mode == o.mode && size == o.size && ino == o.ino && dev == o.dev && mtim.tv_sec == o.mtim.tv_sec
                    && mtim.tv_nsec == o.mtim.tv_nsec && ctim.tv_sec == o.ctim.tv_sec
                    && ctim.tv_nsec == o.ctim.tv_nsec));
    }
    bool operator!=(const FileStatus &o) const { return !(*this == o); }
};
