#pragma once

#include "project/SolutionErrors.h"

class SourceCodeControlConnection;

// The project window's answer to a solution file that loading or linking a solution misses: while
// connected, a file below the local root is fetched from the repository.
class ProjectWindowProjectFileNotFoundErrorHandler : public ProjectFileNotFoundErrorHandler
{
public:
    explicit ProjectWindowProjectFileNotFoundErrorHandler(SourceCodeControlConnection &connection)
        : m_connection(connection)
    {
    }
    bool fileNotFound(const QString &path) override;

private:
    SourceCodeControlConnection &m_connection;
};
