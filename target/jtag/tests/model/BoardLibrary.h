#pragma once

#include "foundation/Process.h"

#include <QString>

class QuellinMemoryInterface;

// One sample board's memory, loaded from its memory-simulation library as the simulator target
// loads it, erased and reset; given back to the library on destruction.
class BoardLibrary
{
public:
    // path: the library file; ok() tells whether it loaded (error() says why not).
    explicit BoardLibrary(const QString &path);
    ~BoardLibrary();
    BoardLibrary(const BoardLibrary &) = delete;
    BoardLibrary &operator=(const BoardLibrary &) = delete;

    // targets/<board>/<board>_MemorySimulation.so below an installation layout folder.
    static QString pathIn(const QString &targetsFolder, const QString &board);

    bool ok() const { return m_memory != nullptr; }
    const QString &error() const { return m_error; }
    QuellinMemoryInterface &memory() { return *m_memory; }

private:
    ModuleHandle m_module = nullptr;
    QuellinMemoryInterface *m_memory = nullptr;
    void *m_release = nullptr;
    QString m_error;
};
