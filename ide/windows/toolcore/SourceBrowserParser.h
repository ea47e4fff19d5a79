#pragma once

#include <QString>

#include <memory>
#include <vector>

class QByteArray;
class SourceBrowserContainer;
class SourceBrowserLexer;
class SourceBrowserMethod;
class SourceBrowserObject;
class SourceBrowserVariable;

// Where the parser reports: a group per parsed file and the problems it met. The navigator window
// hands in its output page; the code editor parses without one.
class SourceBrowserLog
{
public:
    virtual ~SourceBrowserLog() = default;
    virtual void beginGroup(const QString &text, int flags) = 0;
    virtual void endGroup() = 0;
    // An error of the file at a 1-based line.
    virtual void addProblem(const QString &file, int line, const QString &text) = 0;
    virtual void addMessage(const QString &text, int flags) = 0;
};

// One token the parser keeps while it reads a statement.
struct SourceBrowserCToken
{
    QString text;
    int code = 0;
};

// The source navigator's tolerant declaration parser: one pass over a C or C++ text that records
// classes and structures with their bases and members, namespaces, functions and methods with
// their arguments, and variables, into the model under the root. It skips function bodies,
// enumerations, unions and initialisers and goes on after anything it does not understand; no
// input makes it fail, loop for ever or recurse without bound.
class SourceBrowserParser
{
public:
    // Scopes nested deeper than this are skipped as blocks.
    static constexpr int MaximumNesting = 256;

    // Neither the root nor the log (which may be null) is owned.
    SourceBrowserParser(SourceBrowserContainer *root, SourceBrowserLog *log);
    ~SourceBrowserParser();

    // Reads the file (by its path text, line ends made "\n") into the root after the root has
    // forgotten what it held from it; false when it cannot be read.
    bool parseFile(const QString &fileName);
    // Parses a text as if it were the file (its Latin-1 bytes); writes nothing to the log.
    bool parse(const QString &text, const QString &fileName);

private:
    using Container = SourceBrowserContainer;

    void run(const QByteArray &bytes);
    void next();
    int line() const;
    void push() { m_stack.push_back({text(), m_token}); }
    QString text() const;
    void push(const QString &text, int code) { m_stack.push_back({text, code}); }
    bool pop(SourceBrowserCToken &token);
    int top() const { return m_stack.empty() ? -1 : m_stack.back().code; }
    const QString &topText() const;
    QString joinStack();
    void message(int line, const QString &text);
    void attachComment(SourceBrowserObject *entry);

    void fileLoop();
    void specifierStep(Container *container);
    void outerStatement(Container *container);
    void skipBraces();
    void skipToSemicolon();
    void skipUnion();
    void templateArguments(QString *arguments);
    void bracketSkip();

    void declarationStatement(Container *container);
    void functionStatement(Container *container, bool isOperator);
    void oneVariable(Container *container);
    void severalVariables(Container *container);
    void declarator(SourceBrowserVariable *variable);
    void variableReader(SourceBrowserVariable *variable);
    std::unique_ptr<SourceBrowserVariable> parameterReader();
    void argumentList(SourceBrowserMethod *method);
    bool methodName(QString &name, bool isOperator);
    bool methodReader(SourceBrowserMethod *method, bool isOperator);
    void virtualMember(Container *container);
    void qualifiedDefinition(bool isOperator, Container *container);

    std::unique_ptr<Container> classHead();
    void classStatement(Container *container);
    void nestedClass(Container *enclosing);
    void baseClasses(Container *cls);
    void classBody(Container *cls);
    bool memberStep(Container *cls);
    void typedefStructure(Container *container);
    void structureBody(Container *structure);
    void namespaceStatement(Container *container);

    Container *m_root;
    SourceBrowserLog *m_log;
    std::unique_ptr<SourceBrowserLexer> m_scanner;
    int m_token = -1;
    QString m_fileName;
    int m_access = 0;
    std::vector<SourceBrowserCToken> m_stack;
    int m_statementLine = -1;
    // classHead met "struct tag name(": a function returning a structure, its tokens left stacked.
    bool m_structureFunction = false;
    int m_nesting = 0;
};
