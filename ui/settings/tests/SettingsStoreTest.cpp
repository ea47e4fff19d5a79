/*
 * Tests the settings store from a set value through its cache and signals to the INI file and
 * back. A value answers from its own cache, so what was stored is checked through separate
 * QSettings objects, the raw bytes of the file or a second process. Tests that need a fresh read
 * call makeSettings again, which also ends the life of value pointers taken earlier. The later
 * tests put a folder, a malformed line or a pipe where the store belongs, and follow the failure
 * to writeFailed or to the warning output.
 */
#include "SettingsFixture.h"

#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/tests/WarningCapture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QSettings>

#include <sys/stat.h>

namespace {

// Both outer slashes belong to the prefix, so a bare setting key is appended to it directly.
const char prefix[] = "/Tellwyn Associates Limited/Kestrun for ARM/";

// An absent key gives an invalid QVariant, which lets tests tell "nothing stored" from an empty
// text. QSettings objects of one process share their data for a file, so this can also show a
// change that has not reached the disk; tests about the file itself use its bytes.
QVariant storedValue(const QString &key)
{
    QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
    return store.value(prefix + key);
}

// Goes around the settings object: no value's cache is updated and no settingChanged is emitted,
// as if another program had written the entry.
void storeDirectly(const QString &key, const QString &text)
{
    QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
    store.setValue(prefix + key, text);
    store.sync();
}

// Records the store's and the value's signals in the order they come.
struct SignalLog
{
    QStringList events;
    void watch(EnvironmentSettings *settings, EnvironmentPropertyValue *value)
    {
        // The lambdas hold a pointer to this log and have no context object, so they stay
        // connected until the sender goes. A watched setting must not change once the log has left
        // its scope.
        QObject::connect(settings, &EnvironmentSettings::settingChanged,
                         [this](const QString &key) { events << "settingChanged " + key; });
        QObject::connect(value, &EnvironmentPropertyValue::changed, [this, value](EnvironmentPropertyValue *v) {
            events << (v == value ? "changed" : "changed other");
        });
    }
};

class SettingsStore : public SettingsFixture
{
};

} // namespace

TEST_F(SettingsStore, StoreLivesUnderTheConfigFolderWithPrefixedKeys)
{
    auto *settings = makeSettings();
    EXPECT_EQ(EnvironmentSettings::keyPrefix(), prefix);
    EXPECT_TRUE(EnvironmentSettings::storeFileName().startsWith(configDir() + "/"));

    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    // The folder is new for each test, so this is the table's default; setting 7 below is
    // therefore a real change.
    EXPECT_EQ(max->valueText(), "4");
    QStringList keys;
    QObject::connect(settings, &EnvironmentSettings::settingChanged, [&](const QString &k) { keys << k; });
    max->setValue(7);
    EXPECT_EQ(keys, QStringList{"Environment/Max Recent Files"});   // bare key, no prefix
    EXPECT_TRUE(QFileInfo::exists(EnvironmentSettings::storeFileName()));
    EXPECT_EQ(storedValue("Environment/Max Recent Files").toString(), "7");
}

TEST_F(SettingsStore, ValueReadsOnceAndCaches)
{
    makeSettings();
    // Stored after the properties were defined and still seen by the first read, which shows that
    // defining a setting does not fetch its value.
    storeDirectly("Environment/Status Bar", "No");
    EnvironmentPropertyValue *bar = setting("Environment/Status Bar");
    EXPECT_FALSE(bar->boolValue());   // first read goes to the store
    storeDirectly("Environment/Status Bar", "Yes");
    EXPECT_EQ(bar->valueText(), "No");   // later reads come from the cache
}

TEST_F(SettingsStore, WritingTheSameTextWritesAndSignalsNothing)
{
    auto *settings = makeSettings();
    EnvironmentPropertyValue *bar = setting("Environment/Status Bar");
    SignalLog log;
    log.watch(settings, bar);
    // The new text is compared with the current one, here the default "Yes", so no entry is
    // created just to repeat the default.
    bar->setValue("Yes");   // equals the default, nothing stored yet
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_FALSE(storedValue("Environment/Status Bar").isValid());

    bar->setValue(false);
    // The order matters: the store announces the key first, then the value emits its own signal.
    EXPECT_EQ(log.events, (QStringList{"settingChanged Environment/Status Bar", "changed"}));
    EXPECT_EQ(storedValue("Environment/Status Bar").toString(), "No");
}

TEST_F(SettingsStore, ResetToDefaultRemovesEntryWithoutSignals)
{
    auto *settings = makeSettings();
    EnvironmentPropertyValue *splitter = setting("Environment/Main Window/Left Splitter");
    splitter->setValueText("120,300");
    ASSERT_TRUE(storedValue("Environment/Main Window/Left Splitter").isValid());

    SignalLog log;
    log.watch(settings, splitter);
    splitter->resetToDefault();
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_FALSE(storedValue("Environment/Main Window/Left Splitter").isValid());
    // This setting has no default text, so a reset leaves it empty.
    EXPECT_TRUE(splitter->valueText().isEmpty());

    // After a reset the comparison is against the default, not the old cached text.
    EnvironmentPropertyValue *state = setting("Environment/Main Window/State");
    state->setValueText("Fulled");
    state->resetToDefault();
    // Traced: the reset makes "Maximized" the current text again, so setting it is no change and
    // stores nothing. Were "Fulled" still the text compared with, an entry would appear here.
    state->setValueText("Maximized");
    EXPECT_FALSE(storedValue("Environment/Main Window/State").isValid());
    state->setValueText("Fulled");
    EXPECT_EQ(storedValue("Environment/Main Window/State").toString(), "Fulled");
}

TEST_F(SettingsStore, RemoveEntryEmitsNothingAndReadsDefault)
{
    auto *settings = makeSettings();
    const PropertyClass *pc = settings->propertyClass(EnvironmentSetting::MaxRecentFiles);
    // Writes through the definition rather than through the value object, so readEntry is tested
    // without a value's cache in between.
    settings->writeEntry(pc, "9");
    EXPECT_EQ(settings->readEntry(pc), "9");
    int emitted = 0;
    // Connected after the write, so the counter sees the removal alone.
    QObject::connect(settings, &EnvironmentSettings::settingChanged, [&] { ++emitted; });
    settings->removeEntry(pc);
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(settings->readEntry(pc), "4");
}

TEST_F(SettingsStore, TextsSurviveTheStoreUnchanged)
{
    makeSettings();
    // Most of these texts hold something the INI format treats specially: a comma separates list
    // items, a leading "@" marks an encoded variant, "#" and ";" can start comments, "=" ends a
    // key, outer blanks are trimmed and a backslash escapes. The last one must come back empty and
    // not as the default "main".
    const QStringList texts = {"a, b", "@Variant(x)", "#comment", "x=y;z", " lead", "tab\there",
                               "back\\slash", "line\nfeed", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), ""};
    EnvironmentPropertyValue *v = setting("Environment/Debugger/Initial Breakpoint");
    for (const QString &text : texts) {
        v->setValueText(text);
        makeSettings();   // a fresh object reads the file again
        v = setting("Environment/Debugger/Initial Breakpoint");
        EXPECT_EQ(v->valueText(), text) << text.toStdString();
    }
}

TEST_F(SettingsStore, EntriesWithoutATextFormReadAsTheDefault)
{
    {
        // The inner block destroys this object, and so flushes its changes, before the settings
        // are made and read.
        QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
        store.setValue(QString(prefix) + "Environment/Main Window/State", QRect(1, 2, 3, 4));
        store.setValue(QString(prefix) + "Environment/Debugger/Initial Breakpoint", QSize(5, 6));
        // A byte array converts to text, unlike the rectangle and the size above. The default is
        // 4, so reading "7" proves that the entry was used.
        store.setValue(QString(prefix) + "Environment/Max Recent Files", QByteArray("7"));
    }
    makeSettings();
    EXPECT_EQ(setting("Environment/Main Window/State")->valueText(), "Maximized");
    EXPECT_EQ(setting("Environment/Debugger/Initial Breakpoint")->valueText(), "main");
    EXPECT_EQ(setting("Environment/Max Recent Files")->valueText(), "7");   // bytes are text
}

TEST_F(SettingsStore, WriteIsVisibleToASecondProcessAndBack)
{
    // The ARM class is needed because the test also uses Target and ARM keys, which the base level
    // does not define; the probe program builds the same class.
    makeSettings<ARMKestrunEnvironmentSettings>();
    setting("Environment/Max Recent Files")->setValue(7);
    setting("Environment/Recent Files")->setValue(QStringList{"/a;b.c", "/d.c"});

    // Runs the probe in its own process, so it shares no QSettings data with this one and can see
    // just what reached the file. Its exit code is 0 on success, 2 for bad arguments and 3 for an
    // unknown key.
    const auto probe = [this](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", configDir());
        p.setProcessEnvironment(env);
        p.start(SETTINGS_PROBE, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_EQ(probe({"read", "Environment/Max Recent Files"}), "7");
    // The list is stored as one text joined with ";", so the semicolon inside the first path is
    // escaped to keep it one item.
    EXPECT_EQ(probe({"read", "Environment/Recent Files"}), "/a\\;b.c;/d.c");
    // Nothing has stored this key, so the answer is the table's default as the other process works
    // it out.
    EXPECT_EQ(probe({"read", "Target/Auto Connect"}), "Yes");

    probe({"write", "ARM/Build/GenerateFPUOption", "No"});
    // A new object is needed to see the probe's write, since a value that was already read answers
    // from its cache. The 7 checked below shows that the probe kept the entry this process had
    // written.
    makeSettings<ARMKestrunEnvironmentSettings>();
    EXPECT_FALSE(setting("ARM/Build/GenerateFPUOption")->boolValue());
    EXPECT_EQ(setting("Environment/Max Recent Files")->intValue(), 7);
}

TEST_F(SettingsStore, TypedReadsAndWritesPerType)
{
    makeSettings();
    WarningCapture warnings;

    EnvironmentPropertyValue *hscroll = setting("Text Editor/HScroll Bar");   // Boolean Hide/Show
    // A Boolean is stored as one of its two entry texts: false is index 0, "Hide", and intValue
    // turns the text back into that index.
    hscroll->setValue(false);
    EXPECT_EQ(storedValue("Text Editor/HScroll Bar").toString(), "Hide");
    EXPECT_EQ(hscroll->intValue(), 0);

    EnvironmentPropertyValue *depth = setting("Text Editor/Backup File Depth");   // IntegerRange
    // Zero is a real value here and must not be taken for "nothing set".
    depth->setValue(0);
    EXPECT_EQ(depth->valueText(), "0");
    EXPECT_EQ(depth->intValue(), 0);

    EnvironmentPropertyValue *index = setting("Environment/General/Tip of the Day/Index");   // Integer
    index->setValue(12);
    EXPECT_EQ(storedValue("Environment/General/Tip of the Day/Index").toString(), "12");

    EnvironmentPropertyValue *lines = setting("Text Editor/Line Number Mode");   // Enumeration
    // An enumeration is set by index but kept as text: index 2 becomes "Every 5 Lines", and
    // intValue looks the index up again.
    lines->setValue(2);
    EXPECT_EQ(lines->valueText(), "Every 5 Lines");
    EXPECT_EQ(lines->intValue(), 2);

    EnvironmentPropertyValue *macros = setting("Environment/Macros/Global Macros");   // StringList
    macros->setValue(QStringList{"LIB=/opt/lib", "X=a;b"});
    EXPECT_EQ(storedValue("Environment/Macros/Global Macros").toString(), "LIB=/opt/lib;X=a\\;b");
    EXPECT_EQ(macros->stringListValue(), (QStringList{"LIB=/opt/lib", "X=a;b"}));

    EnvironmentPropertyValue *font = setting("Environment/Application Font");   // Font
    const QFont fallback("Fallback", 9);
    // With no font stored, the caller's fallback comes back unchanged.
    EXPECT_EQ(font->fontValue(fallback), fallback);
    font->setValue(QFont("DejaVu Sans", 12));
    EXPECT_EQ(font->fontValue(fallback).family(), "DejaVu Sans");
    EXPECT_EQ(font->fontValue(fallback).pointSize(), 12);

    EnvironmentPropertyValue *browser = setting("Environment/External Web Browser");   // FileName
    browser->setValue("/usr/bin/true");
    EXPECT_EQ(storedValue("Environment/External Web Browser").toString(), "/usr/bin/true");
    // Proves that the valid writes above were silent, so the list compared at the end holds just
    // the messages of the three wrong calls.
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join("\n").toStdString();

    // Programming errors warn and store the stated fallback.
    lines->setValue(7);
    // Index 7 is outside the enumeration, so an empty text is kept; intValue then falls back to
    // the index of the default.
    EXPECT_TRUE(lines->valueText().isEmpty());
    EXPECT_EQ(lines->intValue(), 0);   // the default "Off"
    // The fallback depends on the mismatch: a number given to a file name leaves the old path in
    // place, while a Boolean given to an integer range is stored as 1.
    browser->setValue(3);
    EXPECT_EQ(browser->valueText(), "/usr/bin/true");
    depth->setValue(true);
    EXPECT_EQ(depth->valueText(), "1");
    EXPECT_EQ(warnings.messages,
              (QStringList{"PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates",
                           "PropertyValue::setValue(int): Setting a non-integer property",
                           "PropertyValue::setValue(int): Setting a non-Boolean property"}));
}

TEST_F(SettingsStore, HistoryRule)
{
    makeSettings();
    EnvironmentPropertyValue *history = setting("Text Editor/Find/History");
    // With allowEmpty false an empty text is dropped, so the history stays empty.
    addToHistory(history, "", false);
    EXPECT_TRUE(history->valueText().isEmpty());
    // Leaves the list full and newest first: 10, 9, 8 and so on down to 1.
    for (int i = 1; i <= 10; ++i)
        addToHistory(history, QString::number(i), false);
    EXPECT_EQ(history->stringListValue().size(), 10);
    // Now 5, 10, 9, 8, 7, 6, 4, 3, 2, 1: the text was moved, so the length stays at ten and
    // nothing is pushed out.
    addToHistory(history, "5", false);   // moves to the front, no duplicate
    EXPECT_EQ(history->stringListValue().mid(0, 3), (QStringList{"5", "10", "9"}));
    EXPECT_EQ(history->stringListValue().size(), 10);
    // An eleventh text drops the oldest, "1", which leaves "2" at the end.
    addToHistory(history, "new", false);   // the oldest goes
    EXPECT_EQ(history->stringListValue().first(), "new");
    EXPECT_EQ(history->stringListValue().last(), "2");

    EnvironmentPropertyValue *replace = setting("Text Editor/Replace/History");
    addToHistory(replace, "x", false);
    addToHistory(replace, "", true);
    // Passing true keeps empty entries in the list that is read; the empty replacement would not
    // show otherwise.
    EXPECT_EQ(replace->stringListValue(true), (QStringList{"", "x"}));
    // The add without allowEmpty also removes the empty entry that was already there: "", "x"
    // becomes "y", "x".
    addToHistory(replace, "y", false);   // read with empty entries dropped
    EXPECT_EQ(replace->stringListValue(true), (QStringList{"y", "x"}));
}

TEST_F(SettingsStore, FindOptions)
{
    auto *settings = makeSettings();
    // Starting from non-empty texts and true switches shows that each output is overwritten even
    // when nothing has been stored.
    QString find = "f", replace = "r";
    bool wholeWord = true, matchCase = true, regExp = true, searchUp = true;
    settings->getFindOptions(find, replace, wholeWord, matchCase, regExp, searchUp);
    EXPECT_TRUE(find.isEmpty());
    EXPECT_TRUE(replace.isEmpty());
    EXPECT_FALSE(wholeWord || matchCase || regExp || searchUp);

    addToHistory(setting("Text Editor/Find/History"), "needle", false);
    addToHistory(setting("Text Editor/Replace/History"), "old", false);
    // An empty replacement is a valid choice (delete what was found), so as the newest entry it
    // must win over "old".
    addToHistory(setting("Text Editor/Replace/History"), "", true);
    setting("Text Editor/Find/Match Case")->setValue(true);
    setting("Text Editor/Find/Search Up")->setValue(true);
    settings->getFindOptions(find, replace, wholeWord, matchCase, regExp, searchUp);
    EXPECT_EQ(find, "needle");
    EXPECT_EQ(replace, "");   // the empty replacement is the current one
    EXPECT_FALSE(wholeWord);
    EXPECT_TRUE(matchCase);
    EXPECT_FALSE(regExp);
    EXPECT_TRUE(searchUp);
}

TEST_F(SettingsStore, RegisteringTwiceOrBadValuesAddsNothing)
{
    makeSettings();
    EnvironmentPropertyValue *bar = setting("Environment/Status Bar");
    const int before = environmentPropertyCategories().value("Environment")->size();
    // defineProperties has already registered this value, so the size must stay the same.
    registerEnvironmentProperty("Environment", bar);
    EXPECT_EQ(environmentPropertyCategories().value("Environment")->size(), before);

    WarningCapture warnings;
    // A null value is refused with a warning, but the category itself is still created, with an
    // empty list.
    registerEnvironmentProperty("Extra", nullptr);
    EXPECT_EQ(warnings.messages, QStringList{"Bad property value in PropertyValueList::appendUnique"});
    EXPECT_TRUE(environmentPropertyCategories().value("Extra")->isEmpty());
}

TEST_F(SettingsStore, DestroyedSettingsLeaveNoValuesInTheCategories)
{
    makeSettings<ARMKestrunEnvironmentSettings>();
    // Destroying the settings destroys their values, which must leave the category lists; the
    // lists themselves remain in the map, so each is checked for being empty.
    m_settings.reset();
    for (const PropertyValueList *list : environmentPropertyCategories())
        EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(environmentSettings, nullptr);
}

TEST_F(SettingsStore, GlobalMacrosComeFromTheSetting)
{
    makeSettings();
    // Each entry is NAME=value. The empty one in the middle must not turn into a macro with an
    // empty name.
    setting("Environment/Macros/Global Macros")->setValue(QStringList{"LIB=/opt/lib", "", "Date=mine"});
    const MacroMap user = globalMacros(false);
    EXPECT_EQ(user.value("LIB"), "/opt/lib");
    EXPECT_EQ(user.value("Date"), "mine");
    EXPECT_FALSE(user.contains(""));
    EXPECT_EQ(globalMacroValue("LIB"), "/opt/lib");
    EXPECT_EQ(globalMacros(true).value("Date"), "mine");   // the user's macros win

    m_settings.reset();   // no settings object: no user macros
    EXPECT_TRUE(globalMacros(false).isEmpty());
}

TEST_F(SettingsStore, DockWindowSettings)
{
    auto *settings = makeSettings();
    QObject window;
    window.setProperty("windowTitle", QString("Call Stack"));
    QObject neverDocked;

    // Stored before the window is defined, so the definition meets an existing choice that differs
    // from its default.
    storeDirectly("Environment/Workspace/DockSites/Call Stack", "Floating");
    // Site 4 is "TopRight" and becomes the default of the dock-site setting. The three flags
    // become the defaults "Show", "Hide" and "Show" for Editing, Debug and Full Screen. The
    // window's title ends each key.
    settings->defineDockWindowSettings(&window, 4, true, false, true);

    const struct { int code; const char *key; const char *text; const char *group; } visibilities[] = {
        {1, "Environment/Workspace/Editing/DockVisibilities/Call Stack", "Show", "Editing Workspace Options"},
        {2, "Environment/Workspace/Debug/DockVisibilities/Call Stack", "Hide", "Debug Workspace Options"},
        {4, "Environment/Workspace/Full Screen/DockVisibilities/Call Stack", "Show", "Full Screen Workspace Options"},
    };
    for (const auto &v : visibilities) {
        PropertyValue *value = settings->dockVisibilities(v.code).value(&window, nullptr);
        ASSERT_NE(value, nullptr) << v.key;
        EXPECT_EQ(value->propertyClass()->name(), v.key);
        EXPECT_EQ(value->propertyClass()->defaultValue(), v.text);
        EXPECT_EQ(value->valueText(), v.text);
        EXPECT_EQ(value->propertyClass()->group(), v.group);
        EXPECT_EQ(value->propertyClass()->shortDescription(), "Call Stack Window");
        EXPECT_EQ(value->propertyClass()->enumerates(), (QStringList{"Hide", "Show"}));
    }
    EXPECT_EQ(settings->dockVisibilities(2).value(&window)->propertyClass()->longDescription(),
              "Show or hide the Call Stack window when the Debug workspace is active.");
    // Addresses are compared: 0 and 3 name no workspace and fall back to the Editing map, the one
    // that code 1 gives.
    for (int code : {0, 3, 1})
        EXPECT_EQ(&settings->dockVisibilities(code), &settings->dockVisibilities(1));

    const PropertyClass *site = settings->findValue("Environment/Workspace/DockSites/Call Stack")->propertyClass();
    EXPECT_EQ(site->type(), PropertyClass::Enumeration);
    EXPECT_EQ(site->defaultValue(), "TopRight");
    EXPECT_EQ(site->longDescription(), "Dock position of Call Stack.");
    EXPECT_EQ(site->enumerates(), dockSiteNames());
    EXPECT_EQ(settings->dockSite(&window), 7);   // the stored choice, not the default

    // Index 3 is stored by its name, "Bottom".
    settings->setDockSite(&window, 3);
    EXPECT_EQ(storedValue("Environment/Workspace/DockSites/Call Stack").toString(), "Bottom");
    EXPECT_EQ(settings->dockWindows(), QList<QObject *>{&window});

    // An undefined window answers 0, which is also the index of "TopLeft", so the result alone
    // does not tell whether a window is known.
    EXPECT_EQ(settings->dockSite(&neverDocked), 0);
    // Setting the site of an undefined window does nothing; in particular it must not add the
    // window to the map.
    settings->setDockSite(&neverDocked, 2);
    EXPECT_EQ(settings->dockWindows().size(), 1);
    // Dock settings are defined but not registered, so they appear in no option-page category.
    for (const PropertyValueList *list : environmentPropertyCategories())
        EXPECT_FALSE(list->contains(settings->dockVisibilities(1).value(&window)));
}

TEST_F(SettingsStore, DestroyedDockWindowLeavesTheMapsButKeepsItsSettings)
{
    auto *settings = makeSettings();
    auto window = std::make_unique<QObject>();
    window->setProperty("windowTitle", QString("Watch"));
    settings->defineDockWindowSettings(window.get(), 5, true, true, false);
    // A second definition of the same window must not leave an entry behind when the window goes.
    settings->defineDockWindowSettings(window.get(), 5, true, true, false);   // defined again
    // Kept just as a map key for the lookups below; the object is gone after the reset and must
    // not be dereferenced.
    QObject *const gone = window.get();
    window.reset();

    EXPECT_TRUE(settings->dockWindows().isEmpty());
    for (int code : {1, 2, 4})
        EXPECT_FALSE(settings->dockVisibilities(code).contains(gone)) << code;
    EXPECT_EQ(settings->dockSite(gone), 0);
    settings->setDockSite(gone, 3);   // no dangling setting is reached
    // The window has left the maps, so the call above found no setting to change and stored
    // nothing.
    EXPECT_FALSE(storedValue("Environment/Workspace/DockSites/Watch").isValid());
    ASSERT_NE(settings->findValue("Environment/Workspace/DockSites/Watch"), nullptr);
    // The definition belongs to the settings object, not to the window, and still gives its
    // default: site 5, "MiddleRight".
    EXPECT_EQ(settings->findValue("Environment/Workspace/DockSites/Watch")->valueText(), "MiddleRight");

    // No window, no setting.
    settings->defineWorkspaceDockVisibility(nullptr, "Editing", settings->dockVisibilities(1), true);
    EXPECT_TRUE(settings->dockVisibilities(1).isEmpty());
}

// The store file replaced by a folder stands for any store that cannot be written (a full disk, a
// read-only configuration folder): the write is reported, the old contents stay, the value is kept.
TEST_F(SettingsStore, FailedWriteIsReportedAndKeepsTheOldStore)
{
    auto *settings = makeSettings();
    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    max->setValue(6);
    ASSERT_EQ(storedValue("Environment/Max Recent Files").toString(), "6");

    const QString store = EnvironmentSettings::storeFileName();
    const QString moved = store + ".kept";
    // The good file is moved aside and a folder takes its path, so opening the store for writing
    // fails whatever the user's permissions are. The moved file is compared at the end.
    ASSERT_TRUE(QFile::rename(store, moved));
    ASSERT_TRUE(QDir().mkpath(store));

    QStringList reported;
    QObject::connect(settings, &EnvironmentSettings::writeFailed, [&](const QString &m) { reported << m; });
    max->setValue(9);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(store)) << reported[0].toStdString();
    // The failed write does not roll the value back: the program goes on with 9 while the file
    // keeps 6.
    EXPECT_EQ(max->intValue(), 9);

    // Without a receiver the failure goes to the warning output.
    QObject::disconnect(settings, &EnvironmentSettings::writeFailed, nullptr, nullptr);
    WarningCapture warnings;
    // Calls writeEntry directly because its result is what is being checked, next to the warning
    // that replaces the signal.
    EXPECT_FALSE(settings->writeEntry(max->propertyClass(), "3"));
    EXPECT_EQ(warnings.messages.size(), 1);

    // The file on disk, not the store's in-process cache.
    ASSERT_TRUE(QDir(store).removeRecursively());
    ASSERT_TRUE(QFile::rename(moved, store));
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // QSettings writes a blank in a key as %20. The 6 is the last write that succeeded; neither 9
    // nor 3 got through.
    EXPECT_TRUE(bytes.contains("Max%20Recent%20Files=6")) << bytes.constData();
}

namespace {

// Reads the disk itself, past the data QSettings shares within the process. An unreadable file
// gives empty bytes, so a check for contained text simply fails.
QByteArray storeFileBytes()
{
    QFile file(EnvironmentSettings::storeFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(SettingsStore, HeldWritesReachTheFileTogetherWhenReleased)
{
    auto *settings = makeSettings();
    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    EnvironmentPropertyValue *date = setting("Environment/General/Tip of the Day/Date");
    ASSERT_TRUE(max && date);
    max->setValue(5);
    // Puts a known 5 in the file, so that the held 8 can be told from what was there before.
    ASSERT_TRUE(storeFileBytes().contains("Max%20Recent%20Files=5"));

    QStringList changed;
    QObject::connect(settings, &EnvironmentSettings::settingChanged, [&](const QString &key) { changed << key; });
    settings->holdWrites();
    max->setValue(8);
    date->setValue(QStringLiteral("2026-12-30"));
    EXPECT_EQ(changed, (QStringList{"Environment/Max Recent Files", "Environment/General/Tip of the Day/Date"}))
        << "announced at once, as any write";
    EXPECT_EQ(max->intValue(), 8);
    // Holding delays the file and nothing else: the value and its signal already carry 8 while the
    // disk still says 5.
    EXPECT_TRUE(storeFileBytes().contains("Max%20Recent%20Files=5")) << "the file waits";
    EXPECT_FALSE(storeFileBytes().contains("2026-12-30"));

    EXPECT_TRUE(settings->releaseWrites());
    const QByteArray bytes = storeFileBytes();
    EXPECT_TRUE(bytes.contains("Max%20Recent%20Files=8")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("2026-12-30")) << bytes.constData();
    // Released, every write goes to the file again.
    max->setValue(4);
    // Releasing also ends the holding, so this write reaches the file without another release.
    EXPECT_TRUE(storeFileBytes().contains("Max%20Recent%20Files=4"));
    EXPECT_TRUE(settings->releaseWrites()) << "nothing held";
}

TEST_F(SettingsStore, AHeldWriteThatFailsIsReportedWhenReleased)
{
    auto *settings = makeSettings();
    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    max->setValue(6);
    const QString store = EnvironmentSettings::storeFileName();
    // The file gives way to a folder of the same name, so the store cannot be written when the
    // hold ends.
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QDir().mkpath(store));

    QStringList reported;
    QObject::connect(settings, &EnvironmentSettings::writeFailed, [&](const QString &m) { reported << m; });
    settings->holdWrites();
    max->setValue(9);
    // A held write has not tried the file yet, so there is nothing to report; the failure shows
    // once, at the release.
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_FALSE(settings->releaseWrites());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(store)) << reported[0].toStdString();
    EXPECT_EQ(max->intValue(), 9);
    ASSERT_TRUE(QDir(store).removeRecursively());
}

// The store remembers its first error for good; a write is judged by what reaches the file.
TEST_F(SettingsStore, WritesAfterAStrayLineOrAnEarlierFailureAreNotReportedAsFailed)
{
    const QString store = EnvironmentSettings::storeFileName();
    // No settings object exists yet, so the test makes the store's folder itself.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The section header lacks its closing bracket and the second line has no "=", which makes
        // QSettings report a format error for the file, as checked next.
        file.write("[General\nstray\n");
    }
    ASSERT_EQ(QSettings(store, QSettings::IniFormat).status(), QSettings::FormatError);

    makeSettings();
    // One capture spans the rest of the test, so the counts below are totals: none after the
    // malformed line, one after the blocked folder and still one after the recovery.
    WarningCapture warnings;
    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    max->setValue(6);
    EXPECT_EQ(storedValue("Environment/Max Recent Files").toString(), "6");
    max->resetToDefault();
    EXPECT_FALSE(storedValue("Environment/Max Recent Files").isValid());
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join("\n").toStdString();

    // A folder that cannot be made fails one write; once it can, writes succeed again.
    ASSERT_TRUE(QDir(configDir()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QFileInfo(store).absolutePath()).absolutePath()));
    // Creates a plain file where the store's folder belongs, so the folder cannot be made and the
    // write of 7 fails.
    ASSERT_TRUE(QFile(QFileInfo(store).absolutePath()).open(QIODevice::WriteOnly));
    makeSettings();
    max = setting("Environment/Max Recent Files");
    max->setValue(7);
    EXPECT_EQ(warnings.messages.size(), 1);
    ASSERT_TRUE(QFile::remove(QFileInfo(store).absolutePath()));
    // The same settings object writes again once the obstacle is gone, so its earlier failure must
    // not count against this write.
    max->setValue(8);
    EXPECT_EQ(warnings.messages.size(), 1) << warnings.messages.join("\n").toStdString();
    EXPECT_EQ(storedValue("Environment/Max Recent Files").toString(), "8");
}

// A pipe where the store belongs would block its opening until something writes to it: the settings
// say so, start from their defaults, keep what is set for this run and never open it.
TEST_F(SettingsStore, APipeWhereTheStoreBelongsIsNeverOpened)
{
    const QString store = EnvironmentSettings::storeFileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    // Creating the pipe does not block; opening it for reading would wait for a writer and hang
    // the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    // The warning comes while makeSettings runs, so the capture has to start before it.
    WarningCapture warnings;
    auto *settings = makeSettings();
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_TRUE(warnings.messages[0].contains(store)) << warnings.messages[0].toStdString();
    EnvironmentPropertyValue *max = setting("Environment/Max Recent Files");
    EXPECT_EQ(max->valueText(), "4");

    QStringList reported;
    QObject::connect(settings, &EnvironmentSettings::writeFailed, [&](const QString &m) { reported << m; });
    max->setValue(7);
    // The value lives on in memory for this run although the write was refused.
    EXPECT_EQ(max->intValue(), 7);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("not a plain file")) << reported[0].toStdString();
    // QSettings also writes pending changes from the event loop and when it is destroyed. Both
    // moments are run through here, because an attempt to open the pipe at either would hang.
    QCoreApplication::processEvents();
    m_settings.reset();
    // Would be true had a regular file replaced the pipe.
    EXPECT_FALSE(QFileInfo(store).isFile());
}

TEST_F(SettingsStore, OlderReleaseFolderDefaultsToALinuxLocation)
{
    makeSettings<ARMKestrunEnvironmentSettings>();
    const QString folder = setting("ARM/Build/1 5 Install Directory")->valueText();
    // An absolute path without a colon rules out a default with a drive letter, such as one
    // starting with "C:/".
    EXPECT_TRUE(folder.startsWith("/")) << folder.toStdString();
    EXPECT_FALSE(folder.contains(":")) << folder.toStdString();
}
