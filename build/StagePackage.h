#pragma once

#include <QString>

class Builder;

// Brings one member of a package file up to date from a staged file: other members are kept,
// the named one is replaced (always with replace, else only when missing or older).
void stagePackageMember(Builder *builder, const QString &packagePath, const QString &memberName,
                        const QString &filePath, bool quiet, bool replace);
