#pragma once

#include <QString>
#include <QStringList>

class PropertyClass;

// Every setting of the table, in definition order.
enum class EnvironmentSetting : int {
#define KESTRUN_ENV_SETTING(id, ...) id,
#include "ui/settings/EnvironmentSettingsTable.def"
#undef KESTRUN_ENV_SETTING
    Count
};

constexpr int environmentSettingCount = static_cast<int>(EnvironmentSetting::Count);

// Which class of the hierarchy defines a setting.
enum class EnvironmentSettingLevel { Base, Kestrun, ARM };

// Defaults that are worked out when the table is defined.
enum class EnvironmentDefaultRule { None, InstallDirProjects, CodeTemplates };

struct EnvironmentSettingRow
{
    EnvironmentSetting id;
    EnvironmentSettingLevel level;
    const char *category;          // nullptr: internal
    const char *key;
    const char *group;
    const char *shortDescription;
    int type;                      // PropertyClass::Type
    const char *defaultValue;      // nullptr: none
    EnvironmentDefaultRule defaultRule;
    const char *entries;           // '|'-separated, nullptr: none
    int minimum;
    int maximum;
    const char *units;             // nullptr: none
    const char *specialValueText;  // nullptr: none
    const char *longDescription;   // nullptr: none

    bool isInternal() const { return category == nullptr; }
};

extern const EnvironmentSettingRow environmentSettingTable[environmentSettingCount];

inline const EnvironmentSettingRow &environmentSettingRow(EnvironmentSetting id)
{
    return environmentSettingTable[static_cast<int>(id)];
}

QStringList environmentSettingEntries(const EnvironmentSettingRow &row);
// The default text, with computed defaults worked out now (the installation folder is read here).
QString environmentSettingDefault(const EnvironmentSettingRow &row);
// The definition of a row, built with the constructor for its kind.
PropertyClass *createEnvironmentPropertyClass(const EnvironmentSettingRow &row);

// The editor's code templates as shipped: triples of abbreviation, description and template text.
QStringList defaultCodeTemplates();

// The six extended data-tip settings in array order (ASCII, Binary, Octal, Decimal, Unsigned
// Decimal, Hexadecimal).
constexpr int extendedDataTipCount = 6;
extern const EnvironmentSetting extendedDataTipSettings[extendedDataTipCount];

// The front-tab settings of a workspace (1 Editing, 2 Debug, 4 Full Screen); Count for other codes.
EnvironmentSetting frontTabsSetting(int workspaceCode);
