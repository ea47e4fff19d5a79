// The providers file, the Provider setting's entries and the plug-in a provider name loads, over a
// recording plug-in copied into a private installation.
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"

#include "SettingsFixture.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>

#include <vector>

namespace {

// Runs a provider list against a private bin folder and checks what it reads, loads and hands on.
// A test writes scproviders.xml there, copies plug-ins beside it, has the list read the file, then
// sets the Provider setting and loads. The list and the settings share state: reading the file
// adds settings and names, and loading passes their values to the plug-in. What the plug-in was
// told is read back from a log kept inside the library itself, so a plug-in must be installed
// through the fixture before its log is asked for.
class SourceCodeControlProviders : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The settings must exist before a test calls setting() or reads the providers file, which
        // adds to them. The list member is already constructed by now, since the test framework
        // builds the fixture before it calls SetUp.
        makeSettings<ARMKestrunEnvironmentSettings>();
    }

    QString bin() const { return m_dir.filePath("install/bin"); }

    // Opening for writing truncates, so a second call in one test replaces the earlier text. The
    // file is closed when it goes out of scope, so the whole text is on disk before the list reads
    // it. A failed assertion leaves only this helper, not the calling test.
    void writeProviders(const QByteArray &text)
    {
        QFile file(bin() + "/scproviders.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The recording plug-in under a name of its own, so that each copy is a library of its own.
    // Held open by the test too (the loader's own count), so that its log outlives the binding's
    // unload.
    void installPlugin(const QString &name, const char *from = FAKE_PROVIDER)
    {
        // QFile::copy refuses to overwrite, so a name can be installed once per test. It creates
        // no folders either: a name with a subfolder needs that folder made first.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(from), bin() + "/" + name));
        void *handle = dlopen(QFile::encodeName(bin() + "/" + name).constData(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << dlerror();
        m_pinned.push_back(handle);
    }

    // What the copy called name has recorded so far.
    QStringList calls(const QString &name)
    {
        // RTLD_NOLOAD yields a handle only when the library is already in the process, so asking
        // for the log never loads a new copy with an empty one. A successful call still raises the
        // library's count, which the dlclose below gives back.
        void *handle = dlopen(QFile::encodeName(bin() + "/" + name).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return {QStringLiteral("(not loaded)")};
        auto log = reinterpret_cast<QStringList *(*)()>(dlsym(handle, "fakeProviderCalls"));
        // The log is copied into a list of the caller's own before the handle is given back. A
        // library without the log function gives a marker entry, so a comparison fails with
        // readable text instead of calling through null.
        QStringList result = log ? *log() : QStringList{QStringLiteral("(no log)")};
        dlclose(handle);
        return result;
    }

    // Runs before the fixture's members are destroyed, so the list still exists here. Each test
    // that gets a provider unloads it itself before this point.
    void TearDown() override
    {
        for (void *handle : m_pinned)
            dlclose(handle);
        SettingsFixture::TearDown();
    }

    // One handle for each successful installPlugin, each owing one dlclose.
    std::vector<void *> m_pinned;

    void choose(const QString &provider) { setting("Environment/Source Code Control/Provider")->setValueText(provider); }

    SourceCodeControlProviderList list;
};

// Three entries under two different names: the last repeats "CVS" with another library and leaves
// out repositoryname and browse. The tests use it for duplicate names and for absent attributes.
const QByteArray twoProviders = R"(<?xml version="1.0"?>
<providers>
  <cvs name="CVS" dll="libfake-cvs.so" repositoryname="CVS Root" browse="">
    <p name="Environment/Source Code Control/CVSRoot" type="String" group="CVS" short="Root" long="The root." default=":local:/r"/>
    <p name="Environment/Source Code Control/CVSLoginRequired" type="Boolean" group="CVS" short="Login" long="Login." default="No"/>
  </cvs>
  <svn name="Subversion" dll="libfake-svn.so" repositoryname="Repository URL" browse="*.ini">
    <p name="Environment/Source Code Control/SVNRepositoryURL" type="String" group="SVN" short="URL" long="The URL." default="file:///r"/>
  </svn>
  <dup name="CVS" dll="libfake-second.so"/>
</providers>
)";

TEST_F(SourceCodeControlProviders, TheFileGivesEntriesTheirSettingsAndTheProviderSettingItsNames)
{
    writeProviders(twoProviders);
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    ASSERT_EQ(list.entries().size(), 3);
    const SourceCodeControlProviderEntry *svn = list.entries()[1];
    EXPECT_EQ(svn->name, "Subversion");
    EXPECT_EQ(svn->dll, "libfake-svn.so");
    EXPECT_EQ(svn->repositoryName, "Repository URL");
    EXPECT_EQ(svn->browse, "*.ini");
    EXPECT_EQ(list.entries()[2]->repositoryName, QString()); // absent attributes read as empty
    // The names stand in file order and the repeated one is kept, so the setting offers "CVS"
    // twice.
    EXPECT_EQ(setting("Environment/Source Code Control/Provider")->propertyClass()->enumerates(),
              (QStringList{"CVS", "Subversion", "CVS"}));
    // the provider's own settings exist and show on the options page "Source Control"
    EXPECT_EQ(setting("Environment/Source Code Control/SVNRepositoryURL")->valueText(), "file:///r");
    PropertyValueList *page = environmentPropertyCategories().value(QStringLiteral("Source Control"));
    ASSERT_NE(page, nullptr);
    // The page may hold other settings too, so the loop looks for the name anywhere and asserts no
    // position.
    bool listed = false;
    for (int i = 0; i < page->count(); ++i)
        listed |= page->at(i)->propertyClass()->name() == "Environment/Source Code Control/CVSRoot";
    EXPECT_TRUE(listed);
    // Reading the file selects nothing; there is a current provider only after a load.
    EXPECT_EQ(list.currentProvider(), nullptr);
}

// Three levels of the rule in one file. Inside A a comment stands between A1 and A2, so both count
// and A has 2 properties. Inside B the word "stray" follows B1, so B2 is not reached and B has 1.
// At the top, "stray text" after B ends the scan before C, which leaves 2 entries.
TEST_F(SourceCodeControlProviders, CommentsAndBlanksArePassedOverTextEndsTheScanOfALevel)
{
    writeProviders(R"(<p>
  <!-- delivered providers -->
  <a name="A" dll="a.so"><s name="Environment/Source Code Control/A1" type="String"/><!-- x --><s name="Environment/Source Code Control/A2" type="String"/>
  </a>
  <!-- one more -->
  <b name="B" dll="b.so"><s name="Environment/Source Code Control/B1" type="String"/>stray<s name="Environment/Source Code Control/B2" type="String"/></b>
  stray text
  <c name="C" dll="c.so"/>
</p>)");
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    ASSERT_EQ(list.entries().size(), 2);
    EXPECT_EQ(list.entries()[1]->name, "B");
    EXPECT_EQ(list.entries()[0]->properties.size(), 2);
    EXPECT_EQ(list.entries()[1]->properties.size(), 1);
    // The settings are asked as well as the entries: a property the scan did not reach must not
    // have become a setting.
    EXPECT_NE(m_settings->findValue("Environment/Source Code Control/A2"), nullptr);
    EXPECT_EQ(m_settings->findValue("Environment/Source Code Control/B2"), nullptr);
}

TEST_F(SourceCodeControlProviders, AMissingOrBrokenFileLeavesTheListEmpty)
{
    // A name put in beforehand shows that neither failed read touches the setting's list of names.
    setting("Environment/Source Code Control/Provider")->propertyClass()->setEnumerates({"kept"});
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    EXPECT_TRUE(list.entries().isEmpty());
    writeProviders("<providers><a name=");
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    EXPECT_TRUE(list.entries().isEmpty());
    EXPECT_EQ(setting("Environment/Source Code Control/Provider")->propertyClass()->enumerates(), QStringList{"kept"});
    // "kept" is among the setting's names but no entry carries it, so loading finds nothing and
    // leaves no provider.
    choose("kept");
    list.loadSourceCodeControlProvider();
    EXPECT_EQ(list.provider(), nullptr);
}

TEST_F(SourceCodeControlProviders, LoadingHandsTheProviderItsSettingsAndUnloadingGivesItBack)
{
    writeProviders(twoProviders);
    installPlugin("libfake-cvs.so");
    installPlugin("libfake-svn.so");
    // The second library named "CVS" is really present, so loading the first one is a choice by
    // order and not the result of a missing file.
    installPlugin("libfake-second.so");
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    // Changed after the file is read and before the load, so the log below shows whether the
    // provider gets the current value or the file's default, ":local:/r".
    setting("Environment/Source Code Control/CVSRoot")->setValueText(":pserver:me@host:/cvs");

    choose("CVS");
    list.loadSourceCodeControlProvider();
    ASSERT_NE(list.provider(), nullptr);
    ASSERT_NE(list.currentProvider(), nullptr);
    EXPECT_EQ(list.currentProvider()->dll, "libfake-cvs.so"); // the first of two alike names
    // Allocation comes first, then one call per property of the entry in file order, including
    // CVSLoginRequired, which still has its default.
    EXPECT_EQ(calls("libfake-cvs.so"),
              (QStringList{"allocate", "setProperty Environment/Source Code Control/CVSRoot=:pserver:me@host:/cvs",
                           "setProperty Environment/Source Code Control/CVSLoginRequired=No"}));

    // a changed provider setting reaches the provider at once; another provider's does not
    setting("Environment/Source Code Control/CVSLoginRequired")->setValueText("Yes");
    list.setSourceCodeControlProviderProperty("Environment/Source Code Control/CVSLoginRequired");
    list.setSourceCodeControlProviderProperty("Environment/Source Code Control/SVNRepositoryURL");
    EXPECT_EQ(calls("libfake-cvs.so").last(), "setProperty Environment/Source Code Control/CVSLoginRequired=Yes");
    // Three calls from loading plus one for CVSLoginRequired make 4; a call for the Subversion key
    // would have made 5.
    EXPECT_EQ(calls("libfake-cvs.so").size(), 4);

    // switching: the first goes back to its library, the second comes with all its settings
    list.unloadSourceCodeControlProvider();
    EXPECT_EQ(list.provider(), nullptr);
    EXPECT_EQ(list.currentProvider(), nullptr);
    // Readable after the unload only because the test holds its own handle on the library.
    EXPECT_EQ(calls("libfake-cvs.so").last(), "release");
    choose("Subversion");
    list.loadSourceCodeControlProvider();
    EXPECT_EQ(calls("libfake-svn.so"),
              (QStringList{"allocate", "setProperty Environment/Source Code Control/SVNRepositoryURL=file:///r"}));
    list.unloadSourceCodeControlProvider();

    // with nothing loaded a changed setting goes nowhere
    list.setSourceCodeControlProviderProperty("Environment/Source Code Control/SVNRepositoryURL");
    EXPECT_EQ(calls("libfake-svn.so").last(), "release");
}

TEST_F(SourceCodeControlProviders, NoProviderWhenTheNameTheLibraryOrTheExportIsMissing)
{
    // the last three name a working plug-in, but outside the bin folder's own files
    writeProviders(R"(<p><a name="Missing" dll="libnone.so"/><b name="Bare" dll="libbare.so"/><c name="NoDll"/>
<d name="Up" dll="../bin/libgood.so"/><e name="Sub" dll="sub/libgood.so"/></p>)");
    // This copy passes the dlopen in installPlugin, so the "Bare" case fails for want of the
    // export and not because the library cannot be loaded.
    installPlugin("libbare.so", FAKE_PROVIDER_NOEXPORT);
    installPlugin("libgood.so");
    ASSERT_TRUE(QDir(bin()).mkpath("sub"));
    installPlugin("sub/libgood.so");
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    // "Unknown" matches no entry, while "Up" and "Sub" lead to files that do exist, so there it is
    // the path in the dll attribute that is refused.
    for (const char *name : {"Unknown", "Missing", "Bare", "NoDll", "missing", "Up", "Sub"}) {
        choose(QString::fromLatin1(name));
        list.loadSourceCodeControlProvider();
        EXPECT_EQ(list.provider(), nullptr) << name;
        EXPECT_EQ(list.currentProvider(), nullptr) << name;
        // Also covers unloading when the load before it gave nothing.
        list.unloadSourceCodeControlProvider();
    }
}

// The installation's own providers file with the delivered plug-ins beside it.
TEST_F(SourceCodeControlProviders, TheInstalledFileNamesEachDeliveredPlugin)
{
    const QString stage = QStringLiteral(KESTRUN_STAGE_DIR "/bin/");
    for (const char *file : {"scproviders.xml", "tarrow.so", "plimsy.so", "morrick.so"})
        ASSERT_TRUE(QFile::copy(stage + file, bin() + "/" + file)) << file;
    list.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
    EXPECT_EQ(setting("Environment/Source Code Control/Provider")->propertyClass()->enumerates(),
              (QStringList{"CVS", "Subversion", "SourceSafe"}));
    const struct
    {
        const char *name;
        bool checkOut;
        // The name expected after getRootName has been given a string holding "unchanged". For
        // Subversion that same text is expected back: the call succeeds and leaves the string as
        // it was, whereas CVS and SourceSafe replace it with "." and "$".
        QString rootName;
        const char *setting;
    } cases[] = {
        {"CVS", false, ".", "Environment/Source Code Control/CVSExecutable"},
        {"Subversion", false, "unchanged", "Environment/Source Code Control/SVNRepositoryURL"},
        {"SourceSafe", true, "$", "Environment/Source Code Control/VSSCheckoutExclusive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(m_settings->findValue(QString::fromLatin1(c.setting)), nullptr);
        choose(QString::fromLatin1(c.name));
        list.loadSourceCodeControlProvider();
        ASSERT_NE(list.provider(), nullptr);
        EXPECT_EQ(list.currentProvider()->name, c.name);
        EXPECT_EQ(list.provider()->isCheckOutSupported(), c.checkOut);
        QString rootName = QStringLiteral("unchanged");
        EXPECT_TRUE(list.provider()->getRootName(rootName));
        EXPECT_EQ(rootName, c.rootName);
        // Each round gives its provider back, so the next name is loaded with none in place.
        list.unloadSourceCodeControlProvider();
    }
}

// Needs no fixture, as the answer depends on the key's text alone. "Enabled2" shows that the two
// reloading keys are matched whole and not as prefixes, and the lower-case key shows that the
// group's prefix is case-sensitive.
TEST(SourceCodeControlSettingChanges, EnabledAndProviderReloadOtherProviderKeysGoToTheProvider)
{
    const struct
    {
        const char *key;
        SourceCodeControlSettingChange change;
    } cases[] = {
        {"Environment/Source Code Control/Enabled", SourceCodeControlSettingChange::Reload},
        {"Environment/Source Code Control/Provider", SourceCodeControlSettingChange::Reload},
        {"Environment/Source Code Control/CVSRoot", SourceCodeControlSettingChange::Property},
        {"Environment/Source Code Control/Enabled2", SourceCodeControlSettingChange::Property},
        {"Environment/Large Icons", SourceCodeControlSettingChange::None},
        {"environment/source code control/Enabled", SourceCodeControlSettingChange::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sourceCodeControlSettingChange(QString::fromLatin1(c.key)), c.change) << c.key;
}

} // namespace
