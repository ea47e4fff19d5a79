#include "ui/settings/widgets/PropertyAction.h"

#include "foundation/PropertyClass.h"

#include "SettingsFileFixture.h"

#include <QActionGroup>
#include <QSignalSpy>

namespace {

const QString matchCase = QStringLiteral("Text Editor/Find/Match Case");
const QString mateMode = QStringLiteral("Text Editor/Mate Matching Mode");

class PropertyActionTest : public SettingsFileFixture
{
protected:
    PropertyAction *makeToggle(QObject *parent)
    {
        return new PropertyAction(setting("Text Editor/Find/Match Case"), QStringLiteral("Match Case"), QIcon(),
                                  QStringLiteral("Match &Case"), QKeySequence(), parent, "EditToggleCase");
    }
};

} // namespace

TEST_F(PropertyActionTest, ToggleStartsFromTheFileAndClicksWriteIt)
{
    setFileValue(matchCase, QStringLiteral("Yes"));
    reopenSettings();
    QObject owner;
    PropertyAction *action = makeToggle(&owner);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(action->statusTip(), setting("Text Editor/Find/Match Case")->propertyClass()->longDescription());

    action->trigger();  // what a click does
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(fileValue(matchCase), "No");
    action->trigger();
    EXPECT_EQ(fileValue(matchCase), "Yes");
    action->setOn(false);
    EXPECT_EQ(fileValue(matchCase), "No");
}

TEST_F(PropertyActionTest, ToggleFollowsAChangeMadeElsewhere)
{
    QObject owner;
    PropertyAction *action = makeToggle(&owner);
    EXPECT_FALSE(action->isChecked());
    QSignalSpy toggled(action, &QAction::toggled);
    setting("Text Editor/Find/Match Case")->setValue(true);  // as the options dialog does
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(fileValue(matchCase), "Yes");
}

TEST_F(PropertyActionTest, RefreshOnAnotherSettingWritesNothing)
{
    QObject owner;
    PropertyAction *action = makeToggle(&owner);
    QSignalSpy changes(environmentSettings, &EnvironmentSettings::settingChanged);
    setting("Text Editor/Find/Search Up")->setValue(true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(action->isChecked());
}

TEST_F(PropertyActionTest, ToggleRewritesAnotherFormOfTheBooleanOnce)
{
    setFileValue(matchCase, QStringLiteral("yes"));
    reopenSettings();
    QObject owner;
    PropertyAction *action = makeToggle(&owner);
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(fileValue(matchCase), "Yes");
}

TEST_F(PropertyActionTest, ChoiceGroupActsAsARadioMenuOverTheSetting)
{
    QObject owner;
    auto *group = new QActionGroup(&owner);
    group->setExclusive(true);
    PropertyValueAction *choices[3];
    const char *texts[] = {"Never Match", "Match When Typing", "Always Match"};
    for (int i = 0; i < 3; ++i) {
        choices[i] = new PropertyValueAction(setting("Text Editor/Mate Matching Mode"), QString::fromLatin1(texts[i]),
                                             QString::fromLatin1(texts[i]), QKeySequence(), group, texts[i]);
        choices[i]->setCheckable(true);
        group->addAction(choices[i]);
    }
    EXPECT_EQ(choices[0]->iconText(), setting("Text Editor/Mate Matching Mode")->propertyClass()->shortDescription());
    EXPECT_EQ(choices[1]->choiceText(), "Match When Typing");
    // The choice actions set no state of their own until the setting changes.
    for (PropertyValueAction *a : choices)
        EXPECT_FALSE(a->isChecked());

    choices[1]->trigger();
    EXPECT_EQ(fileValue(mateMode), "Match When Typing");
    choices[0]->trigger();
    EXPECT_FALSE(choices[1]->isChecked());
    EXPECT_EQ(fileValue(mateMode), "Never Match");

    // Switching a choice off writes nothing.
    choices[0]->setOn(false);
    EXPECT_EQ(fileValue(mateMode), "Never Match");

    setting("Text Editor/Mate Matching Mode")->setValue(QStringLiteral("Always Match"));
    EXPECT_TRUE(choices[2]->isChecked());
    EXPECT_FALSE(choices[0]->isChecked());

    // A text that no choice stands for switches none on, and none off.
    setting("Text Editor/Mate Matching Mode")->setValue(QStringLiteral("Sometimes"));
    EXPECT_EQ(fileValue(mateMode), "Sometimes");
    EXPECT_TRUE(choices[2]->isChecked());
}

TEST_F(PropertyActionTest, ChoicesOverAnUnmatchedStoredTextShowNoneOn)
{
    setFileValue(mateMode, QStringLiteral("Sometimes"));
    reopenSettings();
    QObject owner;
    auto *group = new QActionGroup(&owner);
    auto *never = new PropertyValueAction(setting("Text Editor/Mate Matching Mode"), QStringLiteral("Never Match"),
                                          QStringLiteral("Never"), QKeySequence(), group, "Never");
    never->setCheckable(true);
    group->addAction(never);
    setting("Text Editor/Find/Search Up")->setValue(true);  // any change makes the choices look again
    EXPECT_FALSE(never->isChecked());
    EXPECT_EQ(fileValue(mateMode), "Sometimes");
}
