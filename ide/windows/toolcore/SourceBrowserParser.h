#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A function or variable the source navigator knows: where it is defined and where declared. Lines
// count from 0; below 0 means unknown.
struct SourceBrowserSymbol
{
    QString name;
    int definitionLine = -1;
    QString definitionFile;
    int declarationLine = -1;
    QString declarationFile;
};

using SourceBrowserMethod = SourceBrowserSymbol;
using SourceBrowserVariable = SourceBrowserSymbol;

// One scope of the navigator's model with its functions (in the order met) and variables. The
// container owns them.
class SourceBrowserContainer
{
public:
    SourceBrowserContainer() = default;
    SourceBrowserContainer(const SourceBrowserContainer &) = delete;
    SourceBrowserContainer &operator=(const SourceBrowserContainer &) = delete;

    SourceBrowserVariable *findVariable(const QString &name) const;
    // Every function of that name; empty when there is none.
    QList<SourceBrowserMethod *> findMethods(const QString &name) const;
    const QList<SourceBrowserMethod *> &methods() const { return m_methods; }

    // A definition or a declaration of a function: joins the entry of that name and file that
    // lacks it, else starts a new one.
    void addMethod(const QString &name, const QString &file, int line, bool definition);
    void addVariable(const QString &name, const QString &file, int line, bool definition);

private:
    SourceBrowserSymbol *add(std::vector<std::unique_ptr<SourceBrowserSymbol>> &store, QList<SourceBrowserSymbol *> &list,
                             const QString &name, const QString &file, int line, bool definition);

    std::vector<std::unique_ptr<SourceBrowserSymbol>> m_methodStore;
    std::vector<std::unique_ptr<SourceBrowserSymbol>> m_variableStore;
    QList<SourceBrowserMethod *> m_methods;
    QList<SourceBrowserVariable *> m_variables;
};

// Fills a container from C or C++ text: the functions defined at file scope and in namespaces,
// classes and extern "C" blocks (with the line of their name), function declarations, and the
// variables of file scope. Comments, literals and preprocessor lines are skipped; function bodies
// are not looked into.
class SourceBrowserParser
{
public:
    explicit SourceBrowserParser(SourceBrowserContainer *owner) : m_owner(owner) {}
    void parse(const QString &text, const QString &fileName);

private:
    SourceBrowserContainer *m_owner;
};
