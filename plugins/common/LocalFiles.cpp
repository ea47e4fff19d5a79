#include "plugins/common/LocalFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

QString localPathOf(const QStringList &components)
{
    const QString joined = components.join(QLatin1Char('/'));
    return joined.startsWith(QLatin1Char('/')) ? joined : QLatin1Char('/') + joined;
}

QString parentPathOf(const QStringList &components)
{
    if (components.size() < 2)
        return QStringLiteral("/");
    return localPathOf(components.mid(0, components.size() - 1));
}

SetAsideFile::SetAsideFile(const QString &fileName) : m_fileName(fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return;
    m_aside = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
              QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".aside");
    m_ok = QFile::rename(fileName, m_aside);
    if (!m_ok)
        m_aside.clear();
}

SetAsideFile::~SetAsideFile()
{
    if (m_aside.isEmpty())
        return;
    // What the failed client left in its place gives way to the user's file.
    QFile::remove(m_fileName);
    QFile::rename(m_aside, m_fileName);
}

void SetAsideFile::discard()
{
    if (!m_aside.isEmpty())
        QFile::remove(m_aside);
    m_aside.clear();
}
