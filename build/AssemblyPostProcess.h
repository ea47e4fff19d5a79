#pragma once

#include <QString>
#include <QStringList>

// Edits of an intermediate assembly file between the compiler proper and the assembler.
class AssemblyPostProcess
{
public:
    // Replacement names for the four default sections; an empty text keeps the standard name.
    struct SectionNames
    {
        QString code;
        QString data;
        QString zeroed;
        QString constant;
        bool any() const
        {
            return !code.isEmpty() || !data.isEmpty() || !zeroed.isEmpty() || !constant.isEmpty();
        }
    };

    // Appends a local Thumb veneer for every "_call_via_<reg>" that the file calls. False when the
    // file cannot be read or written (message set).
    static bool addCallViaVeneers(const QString &path, QString &message);
    // Rewrites the default section directives to the replacement names; the file is left alone when
    // no replacement is asked for. False when the file cannot be read or written.
    static bool renameDefaultSections(const QString &path, const SectionNames &names,
                                      QString &message);

    // The text transformations themselves.
    static QString addCallViaVeneersToText(const QStringList &lines);
    static QString renameDefaultSectionsInText(const QStringList &lines, const SectionNames &names);
};
