#pragma once

#include <QString>
#include <QStringList>

// The kinds of files the IDE knows by extension. Keys are "Kind Name|ext;ext", walked in ascending
// order of the key text.
namespace FileKindTable {

// Flag bit 0: the kind is offered in file-type choices.
constexpr int Listed = 1;

// Every key whose flags share a bit with mask, in walking order.
QStringList kinds(int mask);
// The name of the first kind whose extensions hold ext exactly (case-sensitive); "Other Files"
// when none does.
QString kindName(const QString &extension);
// The name and the extension list of a key.
QString keyName(const QString &key);
QStringList keyExtensions(const QString &key);

} // namespace FileKindTable
