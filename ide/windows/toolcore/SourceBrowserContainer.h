#pragma once

#include "ide/windows/toolcore/SourceBrowserObject.h"

#include <QHash>
#include <QMultiHash>

#include <functional>

// Entries by a case-sensitive key, in the order they came. A key may be there more than once;
// finding it gives the entry added last. Owner is how the dictionary holds its entries.
template <class T, class Owner> class SourceBrowserDictionary
{
public:
    void insert(const QString &key, Owner entry)
    {
        T *raw = &*entry;
        m_index.insert(key, raw);
        m_slots.push_back({key, std::move(entry)});
    }
    T *find(const QString &key) const { return m_index.value(key, nullptr); }
    bool contains(const QString &key) const { return m_index.contains(key); }
    bool isEmpty() const { return m_slots.empty(); }
    qsizetype size() const { return qsizetype(m_slots.size()); }
    QList<T *> entries() const
    {
        QList<T *> list;
        list.reserve(size());
        for (const Slot &slot : m_slots)
            list << &*slot.entry;
        return list;
    }
    // Takes out exactly the entries the test picks, whatever other entries share their keys.
    void removeIf(const std::function<bool(T *)> &remove)
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            T *entry = &*m_slots[i].entry;
            if (remove(entry)) {
                m_index.remove(m_slots[i].key, entry);
                continue;
            }
            if (kept != i)
                m_slots[kept] = std::move(m_slots[i]);
            ++kept;
        }
        m_slots.resize(kept);
    }
    void remove(T *entry)
    {
        removeIf([entry](T *e) { return e == entry; });
    }
    void clear()
    {
        m_index.clear();
        m_slots.clear();
    }

private:
    struct Slot
    {
        QString key;
        Owner entry;
    };
    std::vector<Slot> m_slots;
    QMultiHash<QString, T *> m_index;
};

// A scope of the symbol model: the global scope (the root), a class, a structure or a namespace,
// with its variables, methods (in the order they came, and by signature), nested scopes and base
// classes. Classes and structures are shared: the root lists every one the parser registers, and
// the scope it was declared in lists it too; it lives while either does.
class SourceBrowserContainer : public SourceBrowserObject, public std::enable_shared_from_this<SourceBrowserContainer>
{
public:
    explicit SourceBrowserContainer(int kind = RootKind) : SourceBrowserObject(kind) {}
    ~SourceBrowserContainer() override;

    // Takes the entry (owned from now on) into the dictionary of its kind, with this scope's
    // qualified name as its scope. An entry of any other kind is refused with a debug message
    // and deleted.
    void addObject(SourceBrowserObject *entry);
    void addObject(std::unique_ptr<SourceBrowserObject> entry) { addObject(entry.release()); }
    // Forgets what the file gave the direct members of this scope (not their own members): an
    // entry only the file declared or defined goes; one declared in another file keeps its
    // declaration and loses its definition, and the reverse.
    void removeFile(const QString &file);
    // Empties the variables, structures and base classes and forgets the declaration.
    void clear();

    SourceBrowserMethod *findEqualMethod(const SourceBrowserObject *entry) const;
    QList<SourceBrowserMethod *> findMethods(const QString &name) const;
    QList<SourceBrowserMethod *> methods() const;
    SourceBrowserMethod *findMethodBySignature(const QString &signature) const;
    // Takes the method out of the list and the signatures and deletes it.
    void removeMethod(SourceBrowserMethod *method);

    SourceBrowserVariable *findVariable(const QString &name) const { return m_variables.find(name); }
    bool hasClass(const QString &key) const { return m_classes.contains(key); }
    SourceBrowserContainer *findClass(const QString &key) const { return m_classes.find(key); }
    SourceBrowserContainer *findStructure(const QString &key) const { return m_structures.find(key); }
    SourceBrowserContainer *findNamespace(const QString &key) const { return m_namespaces.find(key); }

    QList<SourceBrowserVariable *> variables() const { return m_variables.entries(); }
    QList<SourceBrowserContainer *> structures() const { return m_structures.entries(); }
    QList<SourceBrowserContainer *> classes() const { return m_classes.entries(); }
    QList<SourceBrowserContainer *> namespaces() const { return m_namespaces.entries(); }
    const QList<SourceBrowserBaseClass> &baseClasses() const { return m_baseClasses; }
    void addBaseClass(const SourceBrowserBaseClass &base) { m_baseClasses << base; }

private:
    using Shared = std::shared_ptr<SourceBrowserContainer>;
    struct MethodSlot
    {
        QString signature; // the text it was added under
        std::unique_ptr<SourceBrowserMethod> method;
    };

    SourceBrowserDictionary<SourceBrowserVariable, std::unique_ptr<SourceBrowserVariable>> m_variables;
    void forgetName(SourceBrowserMethod *method);

    std::vector<MethodSlot> m_methods;
    QMultiHash<QString, SourceBrowserMethod *> m_signatures;
    // The methods of each name in list order: overloads are compared only with their namesakes.
    QHash<QString, std::vector<SourceBrowserMethod *>> m_byName;
    SourceBrowserDictionary<SourceBrowserContainer, Shared> m_structures;
    SourceBrowserDictionary<SourceBrowserContainer, Shared> m_classes;
    SourceBrowserDictionary<SourceBrowserContainer, std::unique_ptr<SourceBrowserContainer>> m_namespaces;
    QList<SourceBrowserBaseClass> m_baseClasses;
};

// The source navigator window's model of the active project, for the code editor's jumps to
// definitions and declarations; null while there is no navigator.
const SourceBrowserContainer *sourceNavigatorModel();
void setSourceNavigatorModel(const SourceBrowserContainer *model);
