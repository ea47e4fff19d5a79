#pragma once

#include <QString>

// The installer's table of named texts ("$(Name)" references), one per process, separate from the
// IDE's macros. Values are stored unexpanded and expanded when a text that refers to them is used.

enum class MacroKind { Text = 0, Folder = 1 };

// Sets the value; a new entry is plain text. A literal value (typed by the user, or read back from the
// settings) keeps any "$(" it holds as text: it is never expanded.
void setMacro(const QString &name, const QString &value);
void setLiteralMacro(const QString &name, const QString &value);
void setMacroKind(const QString &name, MacroKind kind);
QString macroValue(const QString &name);

// Replaces every reference to a defined macro, pass after pass until nothing changes. A value that
// refers to itself stops after a bounded number of passes; the cycle is reported through cycle (and a
// warning) and the text is answered as far as it got.
QString expandMacros(const QString &text, bool *cycle = nullptr);

// Sets the fifteen macros the installer starts with.
void initInstallerMacros(const QString &company, const QString &product, const QString &version,
                         const QString &sourceFolder, const QString &destinationFolder, const QString &programFolder,
                         const QString &installerFolder, const QString &productKey, const QString &programPath);

// The file name of the toolkit library the installer runs on.
QString qtLibraryName();

// Forgets every macro (tests start from an empty table).
void clearInstallerMacros();
