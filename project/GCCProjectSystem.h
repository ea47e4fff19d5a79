#pragma once

#include "project/StandardProjectSystem.h"

// The project system of the GNU tools: their file extensions and the GCC options.
class GCCProjectSystem : public StandardProjectSystem
{
public:
    explicit GCCProjectSystem(const QString &executableExtension, QObject *parent = nullptr);
    ~GCCProjectSystem() override;

    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString executableFileExtension() override { return m_executableExtension; }
    QString assemblerFileExtension() override { return QStringLiteral(".s"); }

    void addCompilerProperties(PropertyClassList &list) override;
    void addLinkerProperties(PropertyClassList &list) override;

private:
    QString m_executableExtension;
};
