#include "target/jtag/tests/model/BoardLibrary.h"

#include "target/sim/include/QuellinMemoryInterface.h"

BoardLibrary::BoardLibrary(const QString &path)
{
    m_module = loadLibrary(path);
    if (!m_module) {
        m_error = libraryError();
        return;
    }
    auto allocate = reinterpret_cast<AllocateQuellinMemoryInterfaceFunction>(
        resolveSymbol(m_module, QStringLiteral("AllocateQuellinMemoryInterface")));
    m_release = resolveSymbol(m_module, QStringLiteral("ReleaseQuellinMemoryInterface"));
    if (!allocate || !m_release) {
        m_error = QStringLiteral("not a memory-simulation library: ") + path;
        return;
    }
    QuellinMemoryInterface *memory = allocate();
    if (!memory || !memory->init(true, 0, nullptr)) {
        m_error = QStringLiteral("the memory-simulation library refused to start: ") + path;
        if (memory)
            reinterpret_cast<ReleaseQuellinMemoryInterfaceFunction>(m_release)(memory);
        return;
    }
    memory->eraseAll();
    memory->reset();
    m_memory = memory;
}

BoardLibrary::~BoardLibrary()
{
    if (m_memory)
        reinterpret_cast<ReleaseQuellinMemoryInterfaceFunction>(m_release)(m_memory);
    if (m_module)
        freeLibrary(m_module);
}

QString BoardLibrary::pathIn(const QString &targetsFolder, const QString &board)
{
    return targetsFolder + QLatin1Char('/') + board + QLatin1Char('/') + board + QStringLiteral("_MemorySimulation.so");
}
