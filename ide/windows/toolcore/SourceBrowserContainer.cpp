/*
 * Owns the entries of one scope and keeps the method indexes in step with the list that owns the
 * methods. An added entry is routed by its kind. The indexes hold bare pointers, so removal takes
 * a method out of them before deleting it. Removal by file looks at two places per entry,
 * declaration and definition, and drops the entry only when neither lies in another file. Apart
 * from that, one file-level pointer publishes a model to other code without owning it.
 */
#include "ide/windows/toolcore/SourceBrowserContainer.h"

#include <QDebug>

#include <algorithm>

namespace {

std::shared_ptr<SourceBrowserContainer> sharedContainer(SourceBrowserContainer *container)
{
    // A class or structure may already sit in another scope's list. Joining its existing owners
    // avoids a second, independent count that would delete it twice; only the first insertion
    // starts the shared ownership from the plain pointer.
    if (auto held = container->weak_from_this().lock())
        return held;
    return std::shared_ptr<SourceBrowserContainer>(container);
}

bool sameFile(const QString &entryFile, const QString &file)
{
    // Qt compares a null string equal to an empty one, so without the null test an entry with no
    // file would match an empty file name.
    return !entryFile.isNull() && entryFile == file;
}

// True when the entry goes: it came from the file alone. An entry that also has a place in
// another file only forgets the file's part.
bool forgetFile(SourceBrowserObject *entry, const QString &file)
{
    if (sameFile(entry->declarationFile, file)) {
        // Declared in a.h and defined in a.cpp, an entry only loses its declaration when a.h is
        // removed; with both places in a.h it goes.
        if (entry->definitionFile.isNull() || entry->definitionFile == entry->declarationFile)
            return true;
        entry->clearDeclaration();
    } else if (sameFile(entry->definitionFile, file)) {
        if (entry->declarationFile.isNull())
            return true;
        entry->clearDefinition();
    }
    return false;
}

} // namespace

SourceBrowserContainer::~SourceBrowserContainer() = default;

void SourceBrowserContainer::addObject(SourceBrowserObject *entry)
{
    // A scope "A" gives its member "B" the scope "A", and B in turn gives its own members "A.B".
    // An unnamed scope with no scope of its own leaves the entry's scope as it came.
    const QString qualified = qualifiedName();
    if (!qualified.isEmpty())
        entry->scope = qualified;
    switch (entry->kind) {
    case ClassKind:
        m_classes.insert(entry->name, sharedContainer(static_cast<SourceBrowserContainer *>(entry)));
        break;
    case StructureKind:
        m_structures.insert(entry->name, sharedContainer(static_cast<SourceBrowserContainer *>(entry)));
        break;
    case MethodKind: {
        auto *method = static_cast<SourceBrowserMethod *>(entry);
        // The signature is kept beside the method because text() is rebuilt from the arguments on
        // each call; if those change later, the stored text still finds the index entry.
        const QString signature = method->text();
        m_signatures.insert(signature, method);
        // forgetName looks this list up by the method's current name, so a method must keep its
        // name while it is held here.
        m_byName[method->name].push_back(method);
        m_methods.push_back({signature, std::unique_ptr<SourceBrowserMethod>(method)});
        break;
    }
    case VariableKind:
        m_variables.insert(entry->name, std::unique_ptr<SourceBrowserVariable>(static_cast<SourceBrowserVariable *>(entry)));
        break;
    case NamespaceKind:
        m_namespaces.insert(entry->name, std::unique_ptr<SourceBrowserContainer>(static_cast<SourceBrowserContainer *>(entry)));
        break;
    default:
        qDebug("Problem in SourceBrowserContainer::addObject");
        delete entry;
        break;
    }
}

void SourceBrowserContainer::removeFile(const QString &file)
{
    const auto end = std::remove_if(m_methods.begin(), m_methods.end(), [&](MethodSlot &slot) {
        if (!forgetFile(slot.method.get(), file))
            return false;
        // Removing by key and pointer together leaves another method with the same signature
        // indexed.
        m_signatures.remove(slot.signature, slot.method.get());
        forgetName(slot.method.get());
        slot.method.reset();
        return true;
    });
    m_methods.erase(end, m_methods.end());
    m_variables.removeIf([&](SourceBrowserVariable *v) { return forgetFile(v, file); });
    m_structures.removeIf([&](SourceBrowserContainer *c) { return forgetFile(c, file); });
    m_classes.removeIf([&](SourceBrowserContainer *c) { return forgetFile(c, file); });
    m_namespaces.removeIf([&](SourceBrowserContainer *c) { return forgetFile(c, file); });
    if (sameFile(declarationFile, file))
        clear();
    else if (sameFile(definitionFile, file))
        clearDefinition();
}

void SourceBrowserContainer::clear()
{
    m_variables.clear();
    m_structures.clear();
    m_baseClasses.clear();
    clearDeclaration();
}

void SourceBrowserContainer::forgetName(SourceBrowserMethod *method)
{
    const auto named = m_byName.find(method->name);
    if (named == m_byName.end())
        return;
    std::vector<SourceBrowserMethod *> &list = *named;
    list.erase(std::remove(list.begin(), list.end(), method), list.end());
    // The iterator is still valid here, since only the list it refers to has changed and not the
    // hash.
    if (list.empty())
        m_byName.erase(named);
}

SourceBrowserMethod *SourceBrowserContainer::findEqualMethod(const SourceBrowserObject *entry) const
{
    // A method equals only methods of its own name.
    const auto named = m_byName.constFind(entry->name);
    if (named == m_byName.constEnd())
        return nullptr;
    // The earliest equal method wins, whereas findMethodBySignature gives the one added last under
    // its text.
    for (SourceBrowserMethod *method : *named) {
        if (method->equals(entry))
            return method;
    }
    return nullptr;
}

QList<SourceBrowserMethod *> SourceBrowserContainer::findMethods(const QString &name) const
{
    const auto named = m_byName.constFind(name);
    return named == m_byName.constEnd() ? QList<SourceBrowserMethod *>()
                                        : QList<SourceBrowserMethod *>(named->begin(), named->end());
}

QList<SourceBrowserMethod *> SourceBrowserContainer::methods() const
{
    QList<SourceBrowserMethod *> list;
    list.reserve(qsizetype(m_methods.size()));
    for (const MethodSlot &slot : m_methods)
        list << slot.method.get();
    return list;
}

SourceBrowserMethod *SourceBrowserContainer::findMethodBySignature(const QString &signature) const
{
    // The whole text has to match, argument names included: "send(int a)" is not found as
    // "send(int b)".
    return m_signatures.value(signature, nullptr);
}

void SourceBrowserContainer::removeMethod(SourceBrowserMethod *method)
{
    const auto slot = std::find_if(m_methods.begin(), m_methods.end(),
                                   [method](const MethodSlot &s) { return s.method.get() == method; });
    if (slot == m_methods.end())
        return;
    // Both index removals come before the erase, which deletes the method and leaves the caller's
    // pointer dangling.
    m_signatures.remove(slot->signature, method);
    forgetName(method);
    m_methods.erase(slot);
}

namespace {
// Not owned: whoever sets it has to set null or another model before the current one is destroyed.
const SourceBrowserContainer *navigatorModel = nullptr;
}

const SourceBrowserContainer *sourceNavigatorModel() { return navigatorModel; }

void setSourceNavigatorModel(const SourceBrowserContainer *model) { navigatorModel = model; }
