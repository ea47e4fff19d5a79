#include "ui/settings/widgets/PropertyHistoryComboBox.h"

#include "SettingsFileFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString folderKey = QStringLiteral("Find In Files/Folder History");

class PropertyHistoryComboBoxTest : public SettingsFileFixture
{
protected:
    EnvironmentPropertyValue *folders() { return setting("Find In Files/Folder History"); }
};

} // namespace

TEST_F(PropertyHistoryComboBoxTest, EmptyHistoryThenRememberedText)
{
    PropertyHistoryComboBox box(folders());
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), "");

    box.setEditText(QStringLiteral("abc"));
    box.rememberCurrentText();
    EXPECT_EQ(box.history(), QStringList({"abc"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(fileValue(folderKey), "abc");
}

TEST_F(PropertyHistoryComboBoxTest, ListComesFromTheFileNewestFirst)
{
    // QSettings quotes a value with ";" in it, which would otherwise start a comment.
    setFileValue(folderKey, QStringLiteral("\"/src;/inc;/lib\""));
    reopenSettings();
    PropertyHistoryComboBox box(folders());
    EXPECT_EQ(box.history(), QStringList({"/src", "/inc", "/lib"}));
    EXPECT_EQ(box.currentText(), "/src");

    box.setEditText(QStringLiteral("/lib"));
    box.rememberCurrentText();
    EXPECT_EQ(box.history(), QStringList({"/lib", "/src", "/inc"}));
    EXPECT_EQ(box.currentText(), "/lib");
    EXPECT_EQ(fileValue(folderKey), "\"/lib;/src;/inc\"");
}

TEST_F(PropertyHistoryComboBoxTest, TypedTextIsNotStoredUntilRemembered)
{
    PropertyHistoryComboBox box(folders());
    box.show();
    QTest::keyClicks(box.lineEdit(), "typed");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.history(), QStringList({"typed"}));
    EXPECT_EQ(fileValue(folderKey), QString());
    EXPECT_TRUE(folders()->stringListValue().isEmpty());
}

TEST_F(PropertyHistoryComboBoxTest, RememberingEntryZeroOrAnEmptyTextStoresNothing)
{
    folders()->setValue(QStringList({"a", "b"}));
    PropertyHistoryComboBox box(folders());
    QSignalSpy changed(folders(), &EnvironmentPropertyValue::changed);
    box.rememberCurrentText();  // "a" is entry 0 already
    box.setEditText(QString());
    box.rememberCurrentText();  // empty entries not allowed
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(box.history(), QStringList({"a", "b"}));
}

TEST_F(PropertyHistoryComboBoxTest, AllowEmptyRemembersAnEmptyText)
{
    EnvironmentPropertyValue *replace = setting("Text Editor/Replace/History");
    replace->setValue(QStringList({"x"}));
    PropertyHistoryComboBox box(replace, nullptr, true);
    box.setEditText(QString());
    box.rememberCurrentText();
    EXPECT_EQ(box.history(), QStringList({"", "x"}));
    EXPECT_EQ(box.currentText(), "");
}

TEST_F(PropertyHistoryComboBoxTest, AChangeElsewhereRebuildsTheList)
{
    PropertyHistoryComboBox box(folders());
    addToHistory(folders(), QStringLiteral("/one"), false);
    addToHistory(folders(), QStringLiteral("/two"), false);
    EXPECT_EQ(box.history(), QStringList({"/two", "/one"}));
    EXPECT_EQ(box.currentText(), "/two");
}
