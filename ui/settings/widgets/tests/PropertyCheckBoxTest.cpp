#include "ui/settings/widgets/PropertyCheckBox.h"

#include "SettingsFileFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class PropertyCheckBoxTest : public SettingsFileFixture
{
};

} // namespace

TEST_F(PropertyCheckBoxTest, BoxFollowsTheSettingBothWays)
{
    const QString key = QStringLiteral("Text Editor/Find/Use RegExp");
    setFileValue(key, QStringLiteral("Yes"));
    reopenSettings();
    PropertyCheckBox box(setting("Text Editor/Find/Use RegExp"), QStringLiteral("Regular &expression"));
    EXPECT_TRUE(box.isChecked());

    box.resize(200, 20);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(fileValue(key), "No");

    // A change from elsewhere reaches the box and is not written back.
    QSignalSpy changes(environmentSettings, &EnvironmentSettings::settingChanged);
    setting("Text Editor/Find/Use RegExp")->setValue(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fileValue(key), "Yes");
}
