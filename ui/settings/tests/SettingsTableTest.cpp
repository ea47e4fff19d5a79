#include "SettingsFixture.h"

#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"

#include <QFont>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextStream>

namespace {

struct ExpectedSetting
{
    QString category;
    int position;
    QString key, group, display, type, defaultText;
    QStringList entries;
    QString minimum, maximum, units, special, description;
};

QList<ExpectedSetting> readExpected(const char *file)
{
    QList<ExpectedSetting> rows;
    QFile f(QStringLiteral(KESTRUN_TEST_DATA_DIR "/") + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList c = line.split('\t');
        EXPECT_EQ(c.size(), 13) << line.toStdString();
        if (c.size() != 13)
            continue;
        rows.append({c[0], c[1].toInt(), c[2], c[3], c[4], c[5], c[6],
                     c[7].isEmpty() ? QStringList() : c[7].split('|'), c[8], c[9], c[10], c[11], c[12]});
    }
    return rows;
}

class SettingsTable : public SettingsFixture
{
protected:
    // Checks one definition, its empty-store value and its place in the option pages.
    void checkSetting(const ExpectedSetting &e)
    {
        SCOPED_TRACE(e.key.toStdString());
        EnvironmentPropertyValue *value = setting(e.key.toUtf8().constData());
        ASSERT_NE(value, nullptr);
        const PropertyClass *pc = value->propertyClass();
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->name(), e.key);
        EXPECT_EQ(pc->group(), e.group);
        EXPECT_EQ(pc->shortDescription(), e.display);
        EXPECT_EQ(PropertyClass::typeWord(pc->type()), e.type);
        if (e.description == "<none>") {
            EXPECT_TRUE(pc->longDescription().isEmpty());
        } else {
            EXPECT_EQ(pc->longDescription(), e.description);
        }
        if (pc->type() == PropertyClass::Boolean || pc->type() == PropertyClass::Enumeration) {
            EXPECT_EQ(pc->enumerates(), e.entries);
        }
        if (pc->type() == PropertyClass::IntegerRange) {
            EXPECT_EQ(pc->minimum(), e.minimum.toInt());
            EXPECT_EQ(pc->maximum(), e.maximum.toInt());
        }
        EXPECT_EQ(pc->units(), e.units);
        EXPECT_EQ(pc->specialValueText(), e.special);

        QString expectedDefault = e.defaultText;
        if (expectedDefault == "<InstallDir>/Projects")
            expectedDefault = installDir() + "/Projects";
        else if (expectedDefault == "<CodeTemplates>")
            expectedDefault = joinList(defaultCodeTemplates());
        EXPECT_EQ(pc->defaultValue(), expectedDefault);
        // Nothing stored: the value reads as its default.
        EXPECT_EQ(value->valueText(), expectedDefault);
        EXPECT_EQ(value->isReadOnly(), false);

        const auto &categories = environmentPropertyCategories();
        if (e.category == "(internal)") {
            for (const PropertyValueList *list : categories)
                EXPECT_FALSE(list->contains(value));
        } else {
            const PropertyValueList *list = categories.value(e.category, nullptr);
            ASSERT_NE(list, nullptr);
            ASSERT_GE(list->size(), e.position);
            EXPECT_EQ(list->at(e.position - 1), value) << "position " << e.position;
        }
    }
};

} // namespace

TEST_F(SettingsTable, EmptyStoreReadsEveryBaseDefinitionAndDefault)
{
    makeSettings<EnvironmentSettings>();
    const QList<ExpectedSetting> expected = readExpected("environment_settings.tsv");
    ASSERT_EQ(expected.size(), 162);
    QMap<QString, int> perCategory;
    for (const ExpectedSetting &e : expected) {
        checkSetting(e);
        ++perCategory[e.category];
    }
    for (auto it = perCategory.cbegin(); it != perCategory.cend(); ++it) {
        if (it.key() != "(internal)") {
            EXPECT_EQ(environmentPropertyCategories().value(it.key())->size(), it.value()) << qPrintable(it.key());
        }
    }
    EXPECT_EQ(perCategory.value("Environment"), 62);
    EXPECT_EQ(perCategory.value("Text Editor"), 36);
    EXPECT_EQ(perCategory.value("Debugging"), 26);
    EXPECT_EQ(perCategory.value("Building"), 12);
    EXPECT_EQ(perCategory.value("Source Control"), 10);
    EXPECT_EQ(perCategory.value("(internal)"), 16);

    // The base class defines nothing of the subclasses.
    EXPECT_EQ(m_settings->findValue("Target/Auto Connect"), nullptr);
    EXPECT_EQ(m_settings->findValue("ARM/Build/GenerateFPUOption"), nullptr);
}

TEST_F(SettingsTable, BaseTableTypeCounts)
{
    QMap<int, int> counts;
    int base = 0;
    for (const EnvironmentSettingRow &row : environmentSettingTable) {
        if (row.level == EnvironmentSettingLevel::Base) {
            ++counts[row.type];
            ++base;
        }
    }
    EXPECT_EQ(base, 162);
    EXPECT_EQ(counts.value(PropertyClass::Boolean), 87);
    EXPECT_EQ(counts.value(PropertyClass::Integer), 1);
    EXPECT_EQ(counts.value(PropertyClass::IntegerRange), 17);
    EXPECT_EQ(counts.value(PropertyClass::String), 11);
    EXPECT_EQ(counts.value(PropertyClass::FileName), 2);
    EXPECT_EQ(counts.value(PropertyClass::StringList), 19);
    EXPECT_EQ(counts.value(PropertyClass::Enumeration), 20);
    EXPECT_EQ(counts.value(PropertyClass::Font), 4);
    EXPECT_EQ(counts.value(PropertyClass::FixedPitchFont), 1);

    QSet<QString> keys;
    for (const EnvironmentSettingRow &row : environmentSettingTable)
        keys.insert(QString::fromUtf8(row.key));
    EXPECT_EQ(keys.size(), environmentSettingCount);   // no key twice
}

TEST_F(SettingsTable, SubclassesAddTheirSettingsAfterTheBaseOnesInOrder)
{
    makeSettings<ARMKestrunEnvironmentSettings>();
    for (const ExpectedSetting &e : readExpected("environment_settings.tsv"))
        checkSetting(e);
    const QList<ExpectedSetting> added = readExpected("arm_environment_settings.tsv");
    ASSERT_EQ(added.size(), 11);
    for (const ExpectedSetting &e : added)
        checkSetting(e);
    // The six target options and "Target/Allow System Command".
    EXPECT_EQ(environmentPropertyCategories().value("Debugging")->size(), 26 + 7);
    EXPECT_EQ(environmentPropertyCategories().value("Building")->size(), 12 + 5);
}

TEST_F(SettingsTable, TargetClassAddsOnlyTargetSettings)
{
    auto *settings = makeSettings<KestrunEnvironmentSettings>();
    EXPECT_EQ(environmentPropertyCategories().value("Debugging")->size(), 33);
    EXPECT_EQ(environmentPropertyCategories().value("Building")->size(), 12);
    EXPECT_EQ(settings->allowSystemCommand()->valueText(), "No");
    EXPECT_FALSE(settings->allowSystemCommand()->boolValue());
    EXPECT_EQ(settings->enableLoadAvoidance()->valueText(), "No");
    EXPECT_FALSE(settings->enableLoadAvoidance()->boolValue());
    EXPECT_EQ(settings->enableLoadVerification()->valueText(), "Yes");
    EXPECT_TRUE(settings->autoConnect()->boolValue());
    EXPECT_EQ(m_settings->findValue("ARM/Build/GenerateFPUOption"), nullptr);
}

TEST_F(SettingsTable, ArmCompatibilityDefaultsOnFreshStore)
{
    auto *settings = makeSettings<ARMKestrunEnvironmentSettings>();
    EXPECT_TRUE(settings->generateFPUOption()->boolValue());
    EXPECT_TRUE(settings->generateFloatABIOption()->boolValue());
    EXPECT_TRUE(settings->generateNoStdlibOption()->boolValue());
    EXPECT_FALSE(settings->build15()->boolValue());
    EXPECT_EQ(settings->build15()->valueText(), "No");
    EXPECT_EQ(settings->install15Directory()->propertyClass()->type(), PropertyClass::DirPath);
}

TEST_F(SettingsTable, EdgeDefaults)
{
    makeSettings();
    EXPECT_EQ(setting("Environment/Max Recent Files")->intValue(), 4);
    EXPECT_EQ(setting("Environment/Max Window Menu Items")->intValue(), 9);
    EXPECT_EQ(setting("Environment/Error Display Timeout")->intValue(), 3);
    EXPECT_EQ(setting("Environment/General/Interface Style")->valueText(), "Tabbed Windows");
    EXPECT_EQ(setting("Environment/General/Interface Style")->intValue(), 1);
    EXPECT_FALSE(setting("Environment/Permit Multiple Vesk Instances")->boolValue());
    EXPECT_EQ(setting("Environment/Projects/Solution Directory")->valueText(),
              m_dir.filePath("install") + "/Projects");
    EXPECT_EQ(setting("Environment/Printing/Page Size")->propertyClass()->enumerates().size(), 30);
    EXPECT_EQ(setting("Environment/Printing/Page Size")->intValue(), 0);
    EXPECT_EQ(setting("Find In Files/File Type")->stringListValue(), QStringList{"*.*"});
    EXPECT_TRUE(setting("Find In Files/Folder History")->stringListValue().isEmpty());
    EXPECT_EQ(setting("Text Editor/HScroll Bar")->intValue(), 1);
    EXPECT_TRUE(setting("Text Editor/HScroll Bar")->boolValue());
    EXPECT_EQ(setting("Text Editor/Font")->fontValue(QFont()).family(), "Courier New");
    EXPECT_EQ(setting("Environment/Build/Tool Chain Root Directory")->valueText(), "$(VeskDir)");
    EXPECT_TRUE(setting("Environment/Source Code Control/Provider")->propertyClass()->enumerates().isEmpty());
    EXPECT_TRUE(setting("Environment/Source Code Control/Provider")->valueText().isEmpty());
    EXPECT_EQ(setting("Environment/Main Window/State")->valueText(), "Maximized");
    EXPECT_EQ(setting("Environment/General/Tip of the Day/Index")->intValue(), 0);
    EXPECT_EQ(setting("Environment/General/Tip of the Day/Index")->valueText(), "0");
    EXPECT_EQ(setting("Environment/Debugger/Array Elements Prompt Size")->propertyClass()->maximum(), 2147483647);
}

TEST_F(SettingsTable, CodeTemplatesDefault)
{
    makeSettings();
    const QStringList templates = setting("Text Editor/Code Templates")->stringListValue(true);
    ASSERT_EQ(templates.size(), 72);
    EXPECT_EQ(templates.mid(0, 3), (QStringList{"co", "comment", "/* | */"}));
    EXPECT_EQ(templates.mid(6, 3), (QStringList{"dh", "doxygen header", "/*! \\brief |\n*/"}));
    EXPECT_EQ(templates.mid(60, 3),
              (QStringList{"sw", "switch", "switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }"}));
    EXPECT_EQ(templates.mid(69, 3), (QStringList{"inc", "#include", "#include \"|\""}));
    // The stored form escapes ';' and '\'.
    const QString text = setting("Text Editor/Code Templates")->valueText();
    EXPECT_TRUE(text.contains("/*! \\\\brief |\n*/"));
    EXPECT_TRUE(text.contains("break\\;"));
}

TEST_F(SettingsTable, ExtendedDataTipAndFrontTabArrays)
{
    auto *settings = makeSettings();
    const char *const names[] = {"ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal"};
    const bool defaults[] = {true, true, false, true, false, true};
    for (int i = 0; i < extendedDataTipCount; ++i) {
        ASSERT_NE(settings->extendedDataTip(i), nullptr);
        EXPECT_EQ(settings->extendedDataTip(i)->propertyClass()->name(),
                  QString("Environment/Debugger/Extended Tooltip Display Mode/") + names[i]);
        EXPECT_EQ(settings->extendedDataTip(i)->boolValue(), defaults[i]);
    }
    EXPECT_EQ(settings->extendedDataTip(6), nullptr);
    EXPECT_EQ(settings->frontTabs(1)->propertyClass()->name(), "Environment/General/Workspace/Editing/Front Tabs");
    EXPECT_EQ(settings->frontTabs(2)->propertyClass()->name(), "Environment/General/Workspace/Debug/Front Tabs");
    EXPECT_EQ(settings->frontTabs(4)->propertyClass()->name(), "Environment/General/Workspace/Full Screen/Front Tabs");
    EXPECT_EQ(settings->frontTabs(0), nullptr);
    EXPECT_EQ(settings->frontTabs(3), nullptr);
}
