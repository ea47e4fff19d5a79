#include "debuginfo/BinaryLoadFile.h"

#include "foundation/HException.h"

#include <QFile>

#include <limits>

BinaryLoadFile::BinaryLoadFile(const char *fileName)
{
    const std::string name(fileName ? fileName : "");
    QFile file(QString::fromLocal8Bit(name.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw HException("cannot open " + name);
    const qint64 size = file.size();
    // A section's size is 32 bits wide; a larger file cannot be one image.
    if (size < 0 || quint64(size) > std::numeric_limits<std::uint32_t>::max())
        throw HException("cannot read " + name);
    m_bytes.resize(static_cast<std::size_t>(size));
    const qint64 got = size ? file.read(reinterpret_cast<char *>(m_bytes.data()), size) : 0;
    file.close();
    if (got != size)
        throw HException("cannot read " + name);
}

void BinaryLoadFile::setLoadAddress(std::uint32_t address)
{
    if (address == m_loadAddress)
        return;
    m_sections.clearMain();
    m_sectionsRead = false;
    m_loadAddress = address;
}

bool BinaryLoadFile::readSections()
{
    m_sections.addSection(std::make_unique<StandardLoadFileSection>(
        "data", m_loadAddress, static_cast<std::uint32_t>(m_bytes.size()), m_bytes.data()));
    return true;
}
