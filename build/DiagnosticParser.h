#pragma once

#include "ui/base/DiagnosticData.h"

#include <QString>

// Decides whether a line of tool output names a file position, an error or a warning.
class DiagnosticParser
{
public:
    virtual ~DiagnosticParser() = default;
    virtual bool parse(const QString &workingDirectory, const QString &line,
                       DiagnosticData &result) = 0;
};

// Messages of the GNU compiler, assembler and linker.
class GCCDiagnosticParser : public DiagnosticParser
{
public:
    bool parse(const QString &workingDirectory, const QString &line, DiagnosticData &result) override;
};
