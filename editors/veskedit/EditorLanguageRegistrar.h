#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CodeEditParser;
class CodeSyntaxChecker;

// The source editor's language registries, which start-up fills from its table of languages.
class EditorLanguageRegistrar
{
public:
    virtual ~EditorLanguageRegistrar() = default;
    virtual void registerParser(const QStringList &extensions, const QString &menuName,
                                std::unique_ptr<CodeEditParser> parser) = 0;
    virtual void registerSyntaxChecker(const QStringList &extensions, const QString &menuName,
                                       std::unique_ptr<CodeSyntaxChecker> checker) = 0;
};
