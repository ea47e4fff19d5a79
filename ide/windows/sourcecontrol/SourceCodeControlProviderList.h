#pragma once

#include <QList>
#include <QString>

#include <memory>

class EnvironmentPropertyValue;
class QLibrary;
class SourceCodeControlOwner;
class SourceCodeControlSystemProviderInterface;

// One provider of the providers file: its name as the Provider setting offers it, its library
// below the installation's bin folder, the login dialog's words and its own settings.
struct SourceCodeControlProviderEntry
{
    QString name;
    QString dll;
    QString repositoryName;
    QString browse;
    QList<EnvironmentPropertyValue *> properties; // owned by the environment settings
};

// The providers read from bin/scproviders.xml and the one plug-in loaded from them. None of its
// failures is reported: a missing file, an unknown name, a library name with a folder part or "..",
// a library that does not load or lacks its export all leave the IDE without a provider. The
// source-control owner bound to the list holds the loaded object from its load to its unload.
class SourceCodeControlProviderList
{
public:
    SourceCodeControlProviderList();
    ~SourceCodeControlProviderList();

    SourceCodeControlProviderList(const SourceCodeControlProviderList &) = delete;
    SourceCodeControlProviderList &operator=(const SourceCodeControlProviderList &) = delete;

    // Reads the providers file once; defines each provider's settings in the category "Source
    // Control" and makes the provider names the Provider setting's entries.
    void readSourceCodeControlProviders(const QString &file);
    // Loads the plug-in of the provider the Provider setting names and hands it every setting of
    // that provider.
    void loadSourceCodeControlProvider();
    // Gives the provider object back to its plug-in and releases the library.
    void unloadSourceCodeControlProvider();
    // Hands one changed provider setting to the loaded provider.
    void setSourceCodeControlProviderProperty(const QString &key);

    const SourceCodeControlProviderEntry *currentProvider() const { return m_current; }
    const QList<SourceCodeControlProviderEntry *> &entries() const { return m_entryList; }
    // The loaded provider object; null while none.
    SourceCodeControlSystemProviderInterface *provider() const { return m_provider; }

    // The owner gets the loaded provider at once and at every load and unload; one owner at a time.
    void bind(SourceCodeControlOwner *owner);
    void unbind(SourceCodeControlOwner *owner);

private:
    void tellOwner();

    std::unique_ptr<QLibrary> m_library;
    SourceCodeControlSystemProviderInterface *m_provider = nullptr;
    SourceCodeControlOwner *m_owner = nullptr;
    QList<SourceCodeControlProviderEntry *> m_entryList;
    std::vector<std::unique_ptr<SourceCodeControlProviderEntry>> m_entries;
    SourceCodeControlProviderEntry *m_current = nullptr;
};

// The program's provider list (start-up makes it).
extern SourceCodeControlProviderList *sourceCodeControlProviders;

// The providers file of the installation: bin/scproviders.xml.
QString sourceCodeControlProvidersFile();

// What a change of a source-control setting does to the binding, for the main window's reaction to
// settings: Enabled or Provider reload the provider, other keys below "Environment/Source Code
// Control/" go to the loaded provider, anything else is not ours.
enum class SourceCodeControlSettingChange { None, Reload, Property };
SourceCodeControlSettingChange sourceCodeControlSettingChange(const QString &key);
