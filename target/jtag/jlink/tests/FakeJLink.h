#pragma once
// The test's hold on the stand-in J-Link library: loaded here as the target loads it (the same file,
// so the same instance), its call record and knobs, and a folder holding it as JLinkARM.dll.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdint>
#include <string>

class ModelChainBoard;

struct FakeJLink
{
    explicit FakeJLink(const char *path = FAKE_JLINK) : handle(dlopen(path, RTLD_NOW))
    {
        if (!handle)
            return;
        log = reinterpret_cast<const char *(*)()>(dlsym(handle, "kestrunFakeJLinkLog"));
        clear = reinterpret_cast<void (*)()>(dlsym(handle, "kestrunFakeJLinkClearLog"));
        set = reinterpret_cast<void (*)(const char *, std::uint32_t)>(dlsym(handle, "kestrunFakeJLinkSet"));
        board = reinterpret_cast<ModelChainBoard *(*)()>(dlsym(handle, "kestrunFakeJLinkBoard"));
        useBoard = reinterpret_cast<void (*)(const char *)>(dlsym(handle, "kestrunFakeJLinkUseBoard"));
        QFile::link(QString::fromLocal8Bit(path), folder.filePath("JLinkARM.dll"));
    }
    ~FakeJLink()
    {
        if (handle)
            dlclose(handle);
    }
    bool ok() const { return handle && log && clear && set && board && useBoard; }
    std::string calls() const { return log(); }

    void *handle;
    const char *(*log)() = nullptr;
    void (*clear)() = nullptr;
    void (*set)(const char *, std::uint32_t) = nullptr;
    ModelChainBoard *(*board)() = nullptr;
    // "arm7:<memory library>" or "cm3:<memory library>", reset
    void (*useBoard)(const char *spec) = nullptr;
    QTemporaryDir folder;
};
