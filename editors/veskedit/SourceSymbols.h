#pragma once

#include <QList>
#include <QString>

// A C or C++ function or variable as the source editor navigates to it: lines count from 0, below 0
// when unknown.
struct SourceSymbol
{
    QString name;
    int definitionStart = -1;
    QString definitionFile;
    int declarationStart = -1;
    QString declarationFile;
};

// What the source editor knows of C and C++ symbols: the functions a text defines and the symbols
// of the source navigator's model of the project. The IDE registers the source navigator's parser
// and model when its main window is made; without them a document has no functions and the
// project no symbols.
class SourceSymbols
{
public:
    virtual ~SourceSymbols() = default;

    // Every function of the text (under that file name), whatever scope holds it, in the parser's
    // order.
    virtual QList<SourceSymbol> functions(const QString &text, const QString &fileName) const = 0;
    // The variable of that name in the text, else its first function of that name.
    virtual bool findInText(const QString &text, const QString &fileName, const QString &word,
                            SourceSymbol &found) const = 0;
    // The same in the source navigator's model; false without a model.
    virtual bool findInProject(const QString &word, SourceSymbol &found) const = 0;
};

// The registered symbols; null before they are registered.
SourceSymbols *sourceSymbols();
// Registers them (not owned; null takes them away).
void setSourceSymbols(SourceSymbols *symbols);
