#pragma once

#include <QString>

class ProjectElement;

// Reasons of a failed solution read (kind 0); the file name comes first when shown.
namespace SolutionLoadReason {
inline const char *const DoesNotExist = " does not exist";
inline const char *const CannotAccess = " cannot access";
inline const char *const AlreadyLoaded = " solution already loaded";
inline const char *const NotASolution = " not a solution file";
inline const char *const TemplateNotFound = " project template not found";
inline const char *const NestedTooDeeply = " elements nested too deeply";
} // namespace SolutionLoadReason

// A solution file that could not be read. Kind 0 is a file-level failure, kind 1 an XML syntax
// error with the parser's line.
class SolutionLoadError
{
public:
    SolutionLoadError(const QString &fileName, const QString &reason)
        : fileName(fileName), kind(0), reason(reason), line(0), column(0)
    {
    }
    SolutionLoadError(const QString &fileName, const QString &reason, int line, int column)
        : fileName(fileName), kind(1), reason(reason), line(line), column(column)
    {
    }

    // The file name and the reason as callers show them.
    QString message() const
    {
        if (kind == 1)
            return fileName + QStringLiteral(": ") + reason + QStringLiteral(" (line ")
                   + QString::number(line + 1) + QLatin1Char(')');
        return fileName + reason;
    }

    QString fileName;
    int kind;
    QString reason;
    int line;
    int column;
};

// A solution whose file could not be written; the file on disk is left as it was.
class SolutionSaveError
{
public:
    explicit SolutionSaveError(ProjectElement *solution) : solution(solution) {}
    ProjectElement *solution;
};

class ProjectFileNotFoundErrorHandler
{
public:
    virtual ~ProjectFileNotFoundErrorHandler() = default;
    // True when the caller made the file available.
    virtual bool fileNotFound(const QString &fileName) = 0;
};

class ProjectFileSaveErrorHandler
{
public:
    virtual ~ProjectFileSaveErrorHandler() = default;
    // True to try writing once more.
    virtual bool saveFailed(ProjectElement *solution) = 0;
};
