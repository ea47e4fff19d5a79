#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/FileKindTable.h"

#include "DialogTestSupport.h"

#include <QFileDialog>
#include <QTemporaryDir>

namespace {

class FileDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        for (const char *name : {"main.c", "util.c", "notes.txt"}) {
            QFile f(files.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir files;
};

} // namespace

TEST(FileKindTableTest, KindNamesByExtension)
{
    struct Case { const char *extension, *kind; };
    const Case cases[] = {
        {"c", "C Source Files"}, {"hpp", "C++ Header Files"}, {"vzo", "Object Files"}, {"C", "Other Files"},
        {"zzz", "Other Files"}, {"s", "Assembly Source Files"}, {"xslt", "XML Files"}, {"cpp", "C++ Source Files"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileKindTable::kindName(c.extension), c.kind) << c.extension;
}

TEST(FileKindTableTest, ListedKindsLeaveOutObjectsAndLibraries)
{
    const QStringList kinds = FileKindTable::kinds(~0);
    ASSERT_EQ(kinds.size(), 14);
    EXPECT_EQ(kinds.first(), "All Files|*");
    EXPECT_EQ(kinds[1], "Assembly Source Files|asm;s;inc");
    EXPECT_EQ(kinds.last(), "XML Files|xml;xsd;xsl;xslt");
    EXPECT_FALSE(kinds.join(",").contains("Object Files"));
    EXPECT_FALSE(kinds.join(",").contains("Library Files"));
    QStringList sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, kinds);
    EXPECT_TRUE(FileKindTable::kinds(2).isEmpty());
}

TEST_F(FileDialogTest, FiltersAndTheirLookup)
{
    FileDialog dialog;
    dialog.addFilter("*.vzq", "Support Package Files");
    EXPECT_EQ(dialog.filters().first(), FileDialog::Filter("*", "All Files"));
    EXPECT_EQ(dialog.filterIndex(), 2);
    EXPECT_EQ(dialog.selectedFilter(), "*.vzq");

    FileDialog sources;
    sources.addFilter("*.c;*.h", "C Files");
    sources.addFilter("*.c", "Only C");
    EXPECT_EQ(sources.filterIndexOf("*.c"), 2);
    EXPECT_EQ(sources.filterIndexOf("*.c;*.h"), 2);
    EXPECT_EQ(sources.filterIndexOf("*.cpp"), 0);
    EXPECT_EQ(sources.setSelectedFilter("*.cpp"), 0);
    EXPECT_EQ(sources.filterIndex(), 2);
    EXPECT_EQ(sources.setSelectedFilter("*"), 1);
    EXPECT_EQ(sources.selectedFilter(), "*");

    FileDialog empty;
    EXPECT_EQ(empty.selectedFilter(), "");  // index 2 lies beyond the list

    sources.rememberFilter("*.xyz");
    EXPECT_EQ(sources.filters().last(), FileDialog::Filter("*.xyz", "xyz Files"));
    EXPECT_EQ(sources.selectedFilter(), "*.xyz");
    sources.rememberFilter("*.c*");
    EXPECT_EQ(sources.filterIndex(), 2);
}

TEST_F(FileDialogTest, FiltersThatDoNotFitAreLeftOut)
{
    FileDialog dialog;
    // "All Files" and "*" take 12 bytes of the 1022; each of these 100.
    const QString description(90, QLatin1Char('d'));
    for (int i = 0; i < 12; ++i)
        dialog.addFilter(QStringLiteral("*.e%1").arg(i, 5, 10, QLatin1Char('0')).left(8), description);
    const QList<FileDialog::Filter> shown = dialog.shownFilters();
    EXPECT_EQ(shown.size(), 1 + 10);
    EXPECT_EQ(shown.last(), dialog.filters()[10]);
}

TEST_F(FileDialogTest, ChoosingAFileRemembersItsFolderAndFilter)
{
    FileDialog dialog;
    dialog.addFilter("*.txt", "Text Files");
    dialog.addFilter("*.c;*.h", "C Files");
    whenModal<QFileDialog>([&](QFileDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Open Source");
        EXPECT_EQ(d->labelText(QFileDialog::Accept), "&Install");
        // The initial file chose the C filter.
        EXPECT_EQ(d->selectedNameFilter(), "C Files (*.c *.h)");
        EXPECT_EQ(d->nameFilters().first(), "All Files (*)");
        saveScreen(d, "file-dialog");
        d->selectFile(files.filePath("util.c"));
        QMetaObject::invokeMethod(d, "accept");
    });
    const QString chosen = dialog.getOpenFileName(true, false, files.path(), "main.c", "Open Source", "&Install");
    EXPECT_EQ(chosen, files.filePath("util.c"));
    EXPECT_EQ(dialog.initialDirectory(), QDir(files.path()).absolutePath());
    EXPECT_EQ(dialog.selectedFilter(), "*.c;*.h");
}

TEST_F(FileDialogTest, MultipleSelectionReturnsFullPaths)
{
    FileDialog dialog;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        d->selectNameFilter("All Files (*)");
        typeFileNames(d, "\"main.c\" \"notes.txt\"");
        QMetaObject::invokeMethod(d, "accept");
    });
    QStringList chosen = dialog.getOpenFileNames(true, false, files.path(), QString(), "Add", QString());
    chosen.sort();
    EXPECT_EQ(chosen, QStringList({files.filePath("main.c"), files.filePath("notes.txt")}));

    whenModal<QFileDialog>([&](QFileDialog *d) {
        typeFileNames(d, "main.c");
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(dialog.getOpenFileNames(true, false, QString(), QString(), "Add", QString()),
              QStringList({files.filePath("main.c")}));
}

TEST_F(FileDialogTest, CancelKeepsFolderAndFilter)
{
    FileDialog dialog;
    dialog.addFilter("*.txt", "Text Files");
    dialog.setInitialDirectory(files.path() + "/");
    EXPECT_EQ(dialog.initialDirectory(), files.path());
    whenModal<QFileDialog>([](QFileDialog *d) {
        d->selectNameFilter("All Files (*)");
        d->reject();
    });
    EXPECT_EQ(dialog.getOpenFileName(true, false, "/", QString(), "Open", QString()), "");
    EXPECT_EQ(dialog.initialDirectory(), files.path());
    EXPECT_EQ(dialog.selectedFilter(), "*.txt");
}

TEST(FileDialogCentring, KeepsFiveFromTheEdges)
{
    const QRect desktop(0, 0, 800, 600);
    EXPECT_EQ(FileDialog::centredPosition(QSize(400, 300), desktop, desktop), QPoint(200, 150));
    EXPECT_EQ(FileDialog::centredPosition(QSize(900, 700), desktop, desktop), QPoint(-105, -105));
    EXPECT_EQ(FileDialog::centredPosition(QSize(810, 100), desktop, desktop), QPoint(-15, 250));
}
