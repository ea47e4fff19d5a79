/*
 * Turns the rows of the settings .def list into a constant array and each row, on request, into a
 * PropertyClass definition. The same list generates the EnvironmentSetting enum, so a row's
 * position in the array equals its enum value and a lookup is plain indexing.
 * createEnvironmentPropertyClass takes the default from environmentSettingDefault, which converts
 * the row's text or computes one at that moment, and the choices from environmentSettingEntries.
 * The rest maps workspace codes and data-tip positions to settings and supplies the editor's code
 * templates.
 */
#include "ui/settings/EnvironmentSettingsTable.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"

namespace {

using Level = EnvironmentSettingLevel;
using Rule = EnvironmentDefaultRule;

// A null column gives a null QString, while an empty literal gives an empty one that is not null.
QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

// The macro qualifies the bare enumerator names used in the .def rows; its fields must keep the
// declaration order of EnvironmentSettingRow.
const EnvironmentSettingRow environmentSettingTable[environmentSettingCount] = {
#define KESTRUN_ENV_SETTING(id, level, category, key, group, shortText, type, defaultText, rule,    \
                            entries, minimum, maximum, units, special, description)                \
    {EnvironmentSetting::id, Level::level, category, key, group, shortText, PropertyClass::type,    \
     defaultText, Rule::rule, entries, minimum, maximum, units, special, description},
#include "ui/settings/EnvironmentSettingsTable.def"
#undef KESTRUN_ENV_SETTING
};

const EnvironmentSetting extendedDataTipSettings[extendedDataTipCount] = {
    EnvironmentSetting::DebuggerExtendedDataTipASCII,
    EnvironmentSetting::DebuggerExtendedDataTipBinary,
    EnvironmentSetting::DebuggerExtendedDataTipOctal,
    EnvironmentSetting::DebuggerExtendedDataTipDecimal,
    EnvironmentSetting::DebuggerExtendedDataTipUnsignedDecimal,
    EnvironmentSetting::DebuggerExtendedDataTipHexadecimal,
};

// Count is one past the last row, so a caller has to test for it before indexing the table with
// the result.
EnvironmentSetting frontTabsSetting(int workspaceCode)
{
    switch (workspaceCode) {
    case 1: return EnvironmentSetting::WorkspaceEditingFrontTabs;
    case 2: return EnvironmentSetting::WorkspaceDebugFrontTabs;
    case 4: return EnvironmentSetting::WorkspaceFullScreenFrontTabs;
    default: return EnvironmentSetting::Count;
    }
}

QStringList environmentSettingEntries(const EnvironmentSettingRow &row)
{
    // Splitting an empty string would yield one empty entry, so a row without entries has to
    // return before the split.
    if (!row.entries)
        return {};
    return QString::fromUtf8(row.entries).split(QLatin1Char('|'));
}

QString environmentSettingDefault(const EnvironmentSettingRow &row)
{
    switch (row.defaultRule) {
    case Rule::InstallDirProjects:
        return installDir() + QStringLiteral("/Projects");
    case Rule::CodeTemplates:
        // A default is a single text, so the template triples are joined into one list text here.
        return joinList(defaultCodeTemplates());
    case Rule::None:
        break;
    }
    return text(row.defaultValue);
}

// The caller owns the returned object.
PropertyClass *createEnvironmentPropertyClass(const EnvironmentSettingRow &row)
{
    const QString key = text(row.key);
    const QString group = text(row.group);
    const QString shortText = text(row.shortDescription);
    const QString description = text(row.longDescription);
    const QString defaultText = environmentSettingDefault(row);
    PropertyClass *propertyClass = nullptr;
    switch (row.type) {
    case PropertyClass::IntegerRange:
        // toInt gives 0 for a null or non-numeric default, so a range that excludes 0 needs a
        // numeric default in its row.
        propertyClass = new PropertyClass(key, row.type, row.minimum, row.maximum, group, shortText,
                                          description, defaultText.toInt());
        break;
    case PropertyClass::Boolean: {
        const QStringList entries = environmentSettingEntries(row);
        // The default goes in as an index: with entries "Hide|Show", "Show" becomes 1. A text that
        // is not among the entries becomes -1.
        propertyClass = new PropertyClass(key, group, shortText, description,
                                          entries.indexOf(defaultText), entries);
        break;
    }
    case PropertyClass::Enumeration:
        propertyClass = new PropertyClass(key, row.type, environmentSettingEntries(row), group, shortText,
                                          description, defaultText);
        break;
    default:
        propertyClass = new PropertyClass(key, row.type, group, shortText, description, defaultText);
        break;
    }
    if (row.units)
        propertyClass->setUnits(text(row.units));
    if (row.specialValueText)
        propertyClass->setSpecialValueText(text(row.specialValueText));
    return propertyClass;
}

QStringList defaultCodeTemplates()
{
    // Abbreviation, description, lines of the template ('|' marks where the caret goes).
    struct Template { const char *abbreviation; const char *description; const char *text; };
    // Abbreviations differ by case: "if" expands with braces, "If" without.
    static const Template templates[] = {
        {"co", "comment", "/* | */"},
        {"cb", "comment block",
         "//-----------------------------------------------------------------------------\n"
         "// |\n"
         "//-----------------------------------------------------------------------------"},
        {"dh", "doxygen header", "/*! \\brief |\n*/"},
        {"if", "if", "if (|)\n  {\n  }"},
        {"If", "if without braces", "if (|)\n  ;"},
        {"ife", "if-else", "if (|)\n  {\n  }\nelse\n  {\n  }"},
        {"Ife", "if-else without braces", "if (|)\n  ;\nelse\n  ;"},
        {"ifd", "#ifdef-#endif", "#ifdef |\n#endif"},
        {"ifde", "#ifdef-#else-#endif", "#ifdef |\n#else\n#endif"},
        {"wh", "while", "while (|)\n  {\n  }"},
        {"while", "while", "while (|)\n  {\n  }"},
        {"Wh", "while without braces", "while (|)\n  ;"},
        {"While", "while without braces", "while (|)\n  ;"},
        {"fo", "for", "for (|)\n  {\n  }"},
        {"for", "for", "for (|)\n  {\n  }"},
        {"Fo", "for without braces", "for (|)\n  ;"},
        {"For", "for without braces", "for (|)\n  ;"},
        {"do", "do", "do (|)\n  {\n  } while ();"},
        {"st", "struct", "struct {\n  |\n};"},
        {"struct", "struct", "struct {\n  |\n};"},
        {"sw", "switch", "switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }"},
        {"switch", "switch", "switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }"},
        {"Inc", "#include", "#include <|>"},
        {"inc", "#include", "#include \"|\""},
    };
    // Three consecutive strings per template, so the length is a multiple of three and readers
    // must step by three.
    QStringList list;
    for (const Template &t : templates)
        list << QString::fromLatin1(t.abbreviation) << QString::fromLatin1(t.description)
             << QString::fromLatin1(t.text);
    return list;
}
