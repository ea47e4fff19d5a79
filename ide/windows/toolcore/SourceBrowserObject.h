#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// An entry of the source navigator's symbol model: a scope (SourceBrowserContainer), a function
// or method, or a variable, with where it is declared and where it is defined. Lines count from
// 0; -1 means none. Files are named as the parser was given them.
class SourceBrowserObject
{
public:
    enum Kind { RootKind = 0, ClassKind = 1, MethodKind = 2, VariableKind = 3, StructureKind = 4, NamespaceKind = 5 };
    enum Access { NoAccess = 0, PublicAccess = 1, ProtectedAccess = 2, PrivateAccess = 4 };

    SourceBrowserObject() = default;
    explicit SourceBrowserObject(int kind) : kind(kind) {}
    virtual ~SourceBrowserObject() = default;
    SourceBrowserObject(const SourceBrowserObject &) = delete;
    SourceBrowserObject &operator=(const SourceBrowserObject &) = delete;

    // What the navigator shows: the name; a method's signature.
    virtual QString text() const { return name; }
    virtual bool equals(const SourceBrowserObject *other) const;
    // The name, after the scope and "." when there is a scope.
    QString qualifiedName() const;

    bool hasDeclaration() const { return !declarationFile.isNull(); }
    bool hasDefinition() const { return !definitionFile.isNull(); }
    void clearDeclaration();
    void clearDefinition();

    int kind = RootKind;
    QString name;
    QString scope; // enclosing scopes joined by "."
    int access = NoAccess;
    int declarationStart = -1;
    int declarationEnd = -1;
    int definitionStart = -1;
    int definitionEnd = -1;
    QString declarationFile;
    QString definitionFile;
    QString comment; // the block comment just above the declaration
};

// A variable, data member or parameter with its type text (for example "char *" or "int []").
class SourceBrowserVariable : public SourceBrowserObject
{
public:
    SourceBrowserVariable() : SourceBrowserObject(VariableKind) {}

    // True for another variable (a method counts as one) of the same name.
    bool equals(const SourceBrowserObject *other) const override;

    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type.trimmed(); }
    // Where in the type text the name belongs; -1 for none (after the type).
    int namePosition() const { return m_namePosition; }
    void setNamePosition(int position) { m_namePosition = position; }

protected:
    explicit SourceBrowserVariable(int kind) : SourceBrowserObject(kind) {}

private:
    QString m_type;
    int m_namePosition = -1;
};

// One parameter of a method.
class SourceBrowserArgument
{
public:
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name.trimmed(); }
    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type.trimmed(); }
    int namePosition() const { return m_namePosition; }
    void setNamePosition(int position) { m_namePosition = position; }
    // The declaration as written: "char *p", "int a[]", "void ( *handler)(int )".
    QString text() const;

private:
    QString m_name;
    QString m_type;
    int m_namePosition = -1;
};

// A function or method; the variable's type is its return type.
class SourceBrowserMethod : public SourceBrowserVariable
{
public:
    SourceBrowserMethod() : SourceBrowserVariable(MethodKind) {}

    // The signature: "send(char *buffer, int length)".
    QString text() const override;
    // True for a method of the same name and argument types (argument names do not count).
    bool equals(const SourceBrowserObject *other) const override;
    void copyFrom(const SourceBrowserMethod &other);

    void addArgument(std::unique_ptr<SourceBrowserArgument> argument) { m_arguments.push_back(std::move(argument)); }
    int argumentCount() const { return int(m_arguments.size()); }
    const SourceBrowserArgument *argument(int index) const { return m_arguments[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<SourceBrowserArgument>> m_arguments;
};

// A base class as written after the colon of a class head, with the access keyword's token code
// (258 public, 259 protected, 260 private).
struct SourceBrowserBaseClass
{
    QString name;
    int access = 0;
};
