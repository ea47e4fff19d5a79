#pragma once

#include "editors/veskedit/SourceSymbols.h"

// The source editor's symbols from the source navigator: a document's functions from a root
// container filled by a parser without a log, the project's from the navigator's model
// (sourceNavigatorModel).
class SourceBrowserSymbols : public SourceSymbols
{
public:
    QList<SourceSymbol> functions(const QString &text, const QString &fileName) const override;
    bool findInText(const QString &text, const QString &fileName, const QString &word,
                    SourceSymbol &found) const override;
    bool findInProject(const QString &word, SourceSymbol &found) const override;
};

// The one the IDE registers (setSourceSymbols).
SourceBrowserSymbols &sourceBrowserSymbols();
