// The browse buttons' dialogs: file names stored as chosen or relative to the project or the
// installation, folders, colours, fonts, the list dialog and registered editors; and the
// properties chooser panel.

#include "OptionsTestSupport.h"
#include "ProjectTestSupport.h"

#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "project/ProjectPropertyValue.h"
#include "ui/controls/VeskLabel.h"
#include "ui/dialogs/QPathListEdit.h"
#include "ui/options/PropertiesChooserDialog.h"
#include "ui/options/PropertyEditor.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Puts a single value into a real grid and presses its browse button, while the dialogs behind it
// are answered by the fixture.
class PropertyDialogs : public ::testing::Test
{
protected:
    // A grid showing one value, its row current and shown.
    PropertyListViewItem *showOne(PropertyValue *value)
    {
        // With the list cut down to one value, the current row can only be the row of that value.
        list.clear();
        list.append(value);
        grid.setProperties(&list);
        grid.resize(400, 200);
        grid.show();
        return grid.currentPropertyRow();
    }
    void browse(PropertyListViewItem *row)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it requires a
        // void function.
        ASSERT_NE(row->browseButton(), nullptr);
        row->browseButton()->click();
    }

    // The order matters at teardown: the grid is destroyed first, while the list, the values and
    // the dialog provider it works with still exist.
    AnsweringDialogs dialogs;
    PropertySet set;
    PropertyValueList list;
    PropertyListView grid;
};

TEST_F(PropertyDialogs, FileAndFolderNamesAreStoredAsChosenAndCancelsChangeNothing)
{
    TextValue *file = set.add(QStringLiteral("File"), PropertyClass::FileName, QString(), QStringLiteral("/old/a.c"));
    PropertyListViewItem *row = showOne(file);
    // The spy is attached after the row is shown, so it counts only what browsing causes.
    QSignalSpy changed(&grid, &PropertyListView::valueChanged);
    browse(row);  // cancelled
    EXPECT_EQ(file->text, QStringLiteral("/old/a.c"));
    EXPECT_EQ(changed.count(), 0);
    // The dialog starts at the stored text, and the record ends in a bare bar because this class
    // sets no filter. Taking the record out leaves the log empty for the next call.
    EXPECT_EQ(dialogs.calls.takeFirst(), QStringLiteral("file Locate File|/old/a.c|"));
    // Blanks and non-ASCII letters must come through without quoting or escaping.
    dialogs.fileAnswer = QStringLiteral("/mit blanks/ünïcode/x y.c");
    // The row is fetched again, so the test does not rely on the earlier item surviving.
    browse(grid.currentPropertyRow());
    EXPECT_EQ(file->text, dialogs.fileAnswer);
    EXPECT_EQ(grid.currentPropertyRow()->lineEdit()->text(), dialogs.fileAnswer);
    // One signal after two browses: the cancelled one announced nothing.
    EXPECT_EQ(changed.count(), 1);

    TextValue *folder = set.add(QStringLiteral("Folder"), PropertyClass::DirPath, QString(), QStringLiteral("/tmp"));
    row = showOne(folder);
    dialogs.folderAnswer = QStringLiteral("/srv/ä b");
    browse(row);
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("folder Locate Directory|/tmp"));
    EXPECT_EQ(folder->text, QStringLiteral("/srv/ä b"));
}

// A project file chosen in the dialog: inside the project folder as "$(ProjectDir)/...", else
// inside the installation as "$(VeskDir)/...", else as chosen. Folder names keep their case.
TEST_F(PropertyDialogs, ProjectFileNamesAreStoredRelativeToTheProjectOrTheInstallation)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The macro map is global and outlives the test, so the entry is removed again at the end.
    globalMacroMap()[QStringLiteral("VeskDir")] = root + QStringLiteral("/inst");
    TestProjectSystem system;
    ProjectElement *solution = system.newSolution(QStringLiteral("S"), root);
    system.setRoot(solution);
    ProjectElement *project = system.newProject(solution, QStringLiteral("app"), root + QStringLiteral("/work/app"),
                                                QStringLiteral("Executable"));
    PropertyClass *cls = set.define(QStringLiteral("linker_memory_map_file"), PropertyClass::ProjFileName, QString(),
                                    QStringLiteral("Memory Map File"));
    // The special value text arrives as the file filter of the dialog, which the loop checks at
    // the end of each record.
    cls->setSpecialValueText(QStringLiteral("XML (*.xml)"));
    // Both values share one class, but only this one knows a project. The same file under
    // /work/app is therefore stored with $(ProjectDir) here and as an absolute path for the plain
    // value.
    ProjectPropertyValue value(cls, QStringLiteral("Common"), project);
    TextValue plain(cls);

    struct Case
    {
        PropertyValue *value;
        const char *chosen;   // below root
        const char *stored;   // with <root> for the folder
    };
    // With the project in <root>/work/app, "/work/app/out/board.xml" loses that prefix and becomes
    // "$(ProjectDir)/out/board.xml". "/work/App" differs in case, so it counts as outside and
    // keeps its full path. The installation is <root>/inst and applies with or without a project.
    const Case cases[] = {
        {&value, "/work/app/out/board.xml", "$(ProjectDir)/out/board.xml"},
        {&value, "/work/app/board.xml", "$(ProjectDir)/board.xml"},
        {&value, "/work/App/board.xml", "<root>/work/App/board.xml"},
        {&value, "/work/other/board.xml", "<root>/work/other/board.xml"},
        {&value, "/inst/targets/b/m.xml", "$(VeskDir)/targets/b/m.xml"},
        {&plain, "/work/app/board.xml", "<root>/work/app/board.xml"},
        {&plain, "/inst/m.xml", "$(VeskDir)/m.xml"},
        {&plain, "/inst/ein ordner/ä.xml", "$(VeskDir)/ein ordner/ä.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        PropertyListViewItem *row = showOne(c.value);
        dialogs.fileAnswer = root + QString::fromUtf8(c.chosen);
        browse(row);
        // The temporary folder is known only at run time, so the expected text carries "<root>"
        // and is filled in here.
        EXPECT_EQ(c.value->value(), QString::fromUtf8(c.stored).replace(QStringLiteral("<root>"), root));
        EXPECT_TRUE(dialogs.calls.last().endsWith(QStringLiteral("|XML (*.xml)")));
    }
    // The dialog of a project value starts in the project folder.
    EXPECT_TRUE(dialogs.calls.first().startsWith(QStringLiteral("file Locate File|") + root + QStringLiteral("/work/app|")));
    globalMacroMap().remove(QStringLiteral("VeskDir"));
    // The two values are locals that die when this body ends, while the grid and the list belong
    // to the fixture and live on. Both must let go of them first.
    grid.clearProperties();
    list.clear();
}

TEST_F(PropertyDialogs, ColoursAndFontsComeFromTheirDialogs)
{
    // "Automatic" is not a colour the dialog can start from, so the provider is handed an invalid
    // one.
    TextValue *color = set.add(QStringLiteral("Colour"), PropertyClass::Color, QString(), QStringLiteral("Automatic"));
    PropertyListViewItem *row = showOne(color);
    browse(row);  // cancelled: an invalid colour
    EXPECT_EQ(color->text, QStringLiteral("Automatic"));
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("color invalid"));
    // The components 0x12, 0x34 and 0x56 are stored as the text "#123456".
    dialogs.colorAnswer = QColor(0x12, 0x34, 0x56);
    browse(grid.currentPropertyRow());
    EXPECT_EQ(color->text, QStringLiteral("#123456"));

    QFont mono(QStringLiteral("DejaVu Sans Mono"), 11);
    TextValue *fixed = set.add(QStringLiteral("Fixed"), PropertyClass::FixedPitchFont, QString(), mono.toString());
    TextValue *font = set.add(QStringLiteral("Font"), PropertyClass::Font, QString(), mono.toString());
    // No font answer is set yet, so the dialog counts as cancelled. The initial font it returns
    // must not be written back, hence zero writes.
    browse(showOne(fixed));
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("font DejaVu Sans Mono|fixed"));
    EXPECT_EQ(fixed->writes, 0);
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    dialogs.fontAnswer = chosen;
    browse(showOne(font));
    // The ordinary font type does not ask for fixed pitch, so the record lacks the "|fixed"
    // ending.
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("font DejaVu Sans Mono"));
    EXPECT_EQ(font->text, chosen.toString());
    // The stored text is the full QFont::toString() form, while the line edit shows a readable
    // summary of family, size and style.
    EXPECT_EQ(grid.currentPropertyRow()->lineEdit()->text(), QStringLiteral("DejaVu Serif, 14pt, Bold"));
}

TEST_F(PropertyDialogs, StringListsOpenTheListDialogWhateverIsRegisteredForThem)
{
    // One entry holds a semicolon and the other a backslash, to show that two entries stay two
    // after being joined into one text and split again for the dialog.
    TextValue *paths = set.add(QStringLiteral("Include Directories"), PropertyClass::StringList, QString(),
                               joinList({QStringLiteral("/a;b"), QStringLiteral("c\\d")}));
    PropertyListViewItem *row = showOne(paths);
    QSignalSpy changed(&grid, &PropertyListView::valueChanged);
    QStringList shown;
    // Runs inside the click, while the dialog object exists, and copies out the paths it was
    // given. It stays installed for the second browse below.
    dialogs.onExec = [&](QDialog *dialog) {
        auto *list = qobject_cast<PropertyPathEditDialog *>(dialog);
        // With another kind of dialog the captured list stays empty, and the comparison after the
        // browse fails.
        if (!list)
            return int(QDialog::Rejected);
        shown = list->pathEdit()->paths();
        saveScreen(dialog, QStringLiteral("property-list-dialog"));
        return int(QDialog::Accepted);
    };
    browse(row);
    EXPECT_EQ(shown, (QStringList{"/a;b", "c\\d"}));
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("exec PropertyPathEditDialog|Include Directories"));
    // Written again, unchanged, and announced.
    EXPECT_EQ(paths->writes, 1);
    EXPECT_EQ(paths->text, joinList(shown));
    EXPECT_EQ(changed.count(), 1);

    // An editor registered for this type must not take over: the same list dialog is still asked
    // for.
    registerPropertyEditor(PropertyClass::StringList, new PropertyEditor);
    browse(grid.currentPropertyRow());
    EXPECT_EQ(dialogs.calls.last(), QStringLiteral("exec PropertyPathEditDialog|Include Directories"));
}

// Changes the text as it is loaded, so a result taken from the editor can be told from the text
// that was passed in.
class Upper : public PropertyEditor
{
public:
    void setValue(const QString &text) override { PropertyEditor::setValue(text.toUpper()); }
};

TEST_F(PropertyDialogs, RegisteredEditorsGiveTheirTypeAButtonAndTheirValue)
{
    TextValue *custom = set.add(QStringLiteral("Custom"), PropertyClass::Custom, QString(), QStringLiteral("abc"));
    // Without a registered editor this type has no browse button at all.
    EXPECT_EQ(showOne(custom)->browseButton(), nullptr);
    registerPropertyEditor(PropertyClass::Custom, new Upper);
    // The same list is set again after registering, so that the grid offers the button for the new
    // editor.
    grid.setProperties(&list);
    dialogs.onExec = [](QDialog *) { return int(QDialog::Accepted); };
    browse(grid.currentPropertyRow());
    EXPECT_EQ(custom->text, QStringLiteral("ABC"));
    dialogs.onExec = [](QDialog *) { return int(QDialog::Rejected); };
    // Set behind the grid's back in lower case. Had the rejected editor been stored, the text
    // would have become "DEF".
    custom->text = QStringLiteral("def");
    browse(grid.currentPropertyRow());
    EXPECT_EQ(custom->text, QStringLiteral("def"));
    // The registry is shared beyond this test, so the editor is taken out before it is deleted and
    // no dangling pointer stays behind.
    delete propertyEditorRegistry().take(PropertyClass::Custom);
}

TEST_F(PropertyDialogs, ChooserDescribesTheSelectedProperty)
{
    set.add(QStringLiteral("Heap Size"), PropertyClass::Integer, QStringLiteral("Linker Options"), QStringLiteral("1024"));
    // Defined by hand because the short form of add() always supplies a description, and this case
    // needs an empty one.
    PropertyClass *silent = set.define(QStringLiteral("s"), PropertyClass::String, QStringLiteral("Linker Options"),
                                       QStringLiteral("Silent"));
    set.add(silent);
    PropertiesChooserDialog chooser(nullptr, &set.list);
    chooser.resize(500, 300);
    showActive(&chooser);
    // Nothing has been selected by the test yet: the chooser opens with the first property current
    // and described.
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>Heap Size</b><p>About Heap Size"));
    chooser.propertyList()->setCurrentProperty(QStringLiteral("Silent"));
    // An empty description still leaves the heading and the paragraph tag.
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>Silent</b><p>"));
    // Both properties sit in the group "Linker Options", so the first top-level item is no
    // property itself.
    chooser.propertyList()->setCurrentItem(chooser.propertyList()->topLevelItem(0));
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    saveScreen(&chooser, QStringLiteral("properties-chooser"));

    // Declared before its dialog, so it outlives the dialog that points to it. With no properties
    // the description stays blank instead of showing "(No Property)".
    PropertyValueList none;
    PropertiesChooserDialog empty(nullptr, &none);
    EXPECT_EQ(empty.propertyList()->topLevelItemCount(), 0);
    EXPECT_TRUE(empty.descriptionLabel()->text().isEmpty());
}

} // namespace
