/*
 * Answers symbol queries from a browser model, either one parsed on the spot from a text or the
 * navigator's own. Both routes end in the same walk, which flattens the scopes of the model into
 * one list of methods and copies names and positions into value results. A model parsed for a
 * query dies when the call returns, so no pointer into it may leave this code.
 */
#include "ide/windows/toolcore/SourceBrowserSymbols.h"

#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <QSet>

#include <memory>

namespace {

// Every function of the model, whatever scope holds it: namespaces, classes and structures are
// walked once each (a class is listed by the root and by the scope that declares it).
void collectMethods(const SourceBrowserContainer *scope, QList<const SourceBrowserMethod *> &methods,
                    QSet<const SourceBrowserContainer *> &seen)
{
    // The set drops the second listing of a class and also ends the walk should scopes ever lead
    // back to one another.
    if (!scope || seen.contains(scope))
        return;
    seen.insert(scope);
    for (const SourceBrowserMethod *method : scope->methods())
        methods.append(method);
    for (const QList<SourceBrowserContainer *> &inner : {scope->namespaces(), scope->classes(), scope->structures()})
        for (const SourceBrowserContainer *child : inner)
            collectMethods(child, methods, seen);
}

QList<const SourceBrowserMethod *> allMethods(const SourceBrowserContainer *root)
{
    QList<const SourceBrowserMethod *> methods;
    QSet<const SourceBrowserContainer *> seen;
    collectMethods(root, methods, seen);
    return methods;
}

SourceSymbol symbolOf(const SourceBrowserObject &object, const QString &name)
{
    return {name, object.definitionStart, object.definitionFile, object.declarationStart, object.declarationFile};
}

std::unique_ptr<SourceBrowserContainer> parsed(const QString &text, const QString &fileName)
{
    auto container = std::make_unique<SourceBrowserContainer>();
    SourceBrowserParser parser(container.get(), nullptr);
    // Whatever the parser managed to record is what the query sees; its result is not looked at.
    parser.parse(text, fileName);
    return container;
}

bool findIn(const SourceBrowserContainer *model, const QString &word, SourceSymbol &found)
{
    // A null model counts as no match, so callers may pass on whatever they were given.
    if (!model)
        return false;
    // Variables come first: a word that names both a variable and a method gives the variable.
    if (const SourceBrowserObject *variable = model->findVariable(word)) {
        found = symbolOf(*variable, word);
        return true;
    }
    // With several methods of one name the first in walk order wins: a scope's own methods come
    // before those of the scopes inside it. When nothing fits, found keeps its old value.
    for (const SourceBrowserMethod *method : allMethods(model)) {
        if (method->name == word) {
            found = symbolOf(*method, method->name);
            return true;
        }
    }
    return false;
}

} // namespace

QList<SourceSymbol> SourceBrowserSymbols::functions(const QString &text, const QString &fileName) const
{
    const std::unique_ptr<SourceBrowserContainer> container = parsed(text, fileName);
    QList<SourceSymbol> list;
    for (const SourceBrowserMethod *method : allMethods(container.get()))
        list.append(symbolOf(*method, method->name));
    return list;
}

bool SourceBrowserSymbols::findInText(const QString &text, const QString &fileName, const QString &word,
                                      SourceSymbol &found) const
{
    const std::unique_ptr<SourceBrowserContainer> container = parsed(text, fileName);
    return findIn(container.get(), word, found);
}

bool SourceBrowserSymbols::findInProject(const QString &word, SourceSymbol &found) const
{
    return findIn(sourceNavigatorModel(), word, found);
}

SourceBrowserSymbols &sourceBrowserSymbols()
{
    static SourceBrowserSymbols symbols;
    return symbols;
}
