#pragma once

#include <QString>

#include <vector>

class QObject;
class TargetInterface;

// Creates target interfaces by class name for the targets window. Subclasses register their
// entries, in the order the "New Target Interface" menu lists them, and create the classes.
class TargetInterfaceFactory
{
public:
    struct Entry
    {
        const char *className;
        const char *identifier;
        const char *displayName;
        bool flag; // true for the debug targets
    };

    TargetInterfaceFactory() = default;
    TargetInterfaceFactory(const TargetInterfaceFactory &) = delete;
    TargetInterfaceFactory &operator=(const TargetInterfaceFactory &) = delete;
    virtual ~TargetInterfaceFactory() = default;

    // A new target of that class, owned by the parent (by the caller when the parent is null);
    // null for a class this factory cannot make. The base makes none.
    virtual TargetInterface *create(const char *className, QObject *parent);

    const std::vector<Entry> &entries() const { return m_entries; }
    const Entry *findEntry(const char *className) const;

protected:
    void addEntry(const Entry &entry) { m_entries.push_back(entry); }

private:
    std::vector<Entry> m_entries;
};
