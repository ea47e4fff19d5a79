#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Macro name to value; names are compared exactly.
using MacroMap = QMap<QString, QString>;

// The program-wide table: "Date" and "Time" from the start, then the directory macros
// (VeskDir, TargetsDir, SamplesDir, PackagesDir) and Platform written by the start-up code.
MacroMap &globalMacroMap();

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
// error is given, it receives a message; otherwise error is left empty.
QString expandMacros(const QString &text, const MacroMap &map, QString *error = nullptr);

// "Date" ("d MMMM yyyy") and "Time" ("hh:mm:ss"); false for any other name.
bool systemMacroValue(const QString &name, QString &value);

// List text: items joined by ";", with "\;" and "\\" inside items.
QStringList splitList(const QString &text, bool keepEmpty = false);
QString escapeListItem(const QString &item);
QString joinList(const QStringList &items);
