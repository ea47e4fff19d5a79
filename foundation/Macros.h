#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Macro name to value; names are compared exactly.
using MacroMap = QMap<QString, QString>;

// A small map of names laid over a shared one, as one file's names over its project's: a name in
// the top layer hides the same name below. Copies share both layers until one is changed, so a
// map per file costs only its own names.
class LayeredMacros
{
public:
    LayeredMacros() = default;
    explicit LayeredMacros(MacroMap below) : m_below(std::move(below)) {}

    // Sets name in the top layer.
    void insert(const QString &name, const QString &value);
    void reserveTop(qsizetype count) { m_top.reserve(count); }
    // The value of name, or null when neither layer has it.
    const QString *find(const QString &name) const;
    QString value(const QString &name) const;
    bool contains(const QString &name) const { return find(name) != nullptr; }
    // Both layers in one map, the top layer winning.
    MacroMap flattened() const;

    const MacroMap &below() const { return m_below; }
    bool topHas(const QString &name) const;

private:
    MacroMap m_below;
    QList<std::pair<QString, QString>> m_top;
};

// The program-wide table: "Date" and "Time" from the start, then the directory macros
// (VeskDir, TargetsDir, SamplesDir, PackagesDir) and Platform written by the start-up code.
MacroMap &globalMacroMap();
// The directory macros of the program-wide table: "VeskDir" is veskDir; "PackagesDir" is packagesDir,
// or veskDir when that is empty; "TargetsDir" and "SamplesDir" are its "/targets" and "/samples".
void setDirectoryMacros(const QString &veskDir, const QString &packagesDir = QString());

void setMacro(MacroMap &map, const QString &name, const QString &value);
// "name=value" lines; a line without "=" is a name with an empty value; later lines win.
MacroMap macrosFromList(const QStringList &lines);
QStringList macrosToList(const MacroMap &map);
MacroMap mergeMacros(const MacroMap &first, const MacroMap &second);

// The user's global macros ("name=value" lines of the setting "Environment/Macros/Global Macros").
// Foundation cannot read settings itself: the settings library installs the provider. Without one
// the list is empty.
using GlobalMacroListProvider = std::function<QStringList()>;
void setGlobalMacroListProvider(GlobalMacroListProvider provider);

// The user's global macros laid over a copy of globalMacroMap() (or over nothing).
MacroMap globalMacros(bool includeGlobal = true);
QString globalMacroValue(const QString &name);

// Replaces $(name) and $(name:default). Unknown names without a default stay as written. A second
// pass runs only when a reference held a "$" (defaults that hold references). References that can
// never be resolved, such as $($(X)), end the passes: the text as it stands is returned and, when
// error is given, it receives a message; otherwise error is left empty. With layers, a text whose
// names all come from the lower map is expanded once per lower map: the files of a project share
// those expansions.
QString expandMacros(const QString &text, const MacroMap &map, QString *error = nullptr);
QString expandMacros(const QString &text, const LayeredMacros &macros, QString *error = nullptr);

// Whether text holds "$(", the start of a reference.
bool hasMacroReference(QStringView text);

// "Date" ("d MMMM yyyy") and "Time" ("hh:mm:ss"); false for any other name.
bool systemMacroValue(const QString &name, QString &value);

// List text: items joined by ";", with "\;" and "\\" inside items.
QStringList splitList(const QString &text, bool keepEmpty = false);
QString escapeListItem(const QString &item);
QString joinList(const QStringList &items);
