// Memory-map and section-placement files open in the memory-map editor by their document type;
// register descriptions open as datasheets.

#include "VeskWindowEditorsTestSupport.h"

#include "editors/datasheet/DatasheetView.h"
#include "editors/memorymap/MemoryMapEdit.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QAction>
#include <QFile>
#include <QPointer>

using OpenMemoryMaps = EditorsFixture;

TEST_F(OpenMemoryMaps, MapsOpenInTheEditorOfTheirMode)
{
    auto copy = [this](const char *target, const char *name) {
        QFile f(QStringLiteral(KESTRUN_SOURCE_DIR "/runtime/targets/%1/%2").arg(target, name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return file(QString::fromLatin1(name), f.readAll());
    };
    const QString map = copy("Generic_CortexM3", "Generic_CortexM3_MemoryMap.xml");
    const QString placement = copy("Generic_CortexM3", "flash_placement.xml");

    auto *edit = dynamic_cast<MemoryMapEdit *>(win->openFile(Path(map)));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->model().showAddresses());
    EXPECT_EQ(edit->windowTitle(), "Generic_CortexM3_MemoryMap.xml");
    EXPECT_FALSE(edit->findItems(QStringLiteral("SRAM"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    auto *place = dynamic_cast<MemoryMapEdit *>(win->openFile(Path(placement)));
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->model().showAddresses());
    EXPECT_EQ(setting("Environment/Recent Files")->stringListValue(), QStringList({placement, map}));

    // Again: the same editor; as text: refused.
    EXPECT_EQ(win->openFile(Path(map)), edit);
    EXPECT_EQ(win->editors().size(), 2);
    EXPECT_EQ(win->openTextFile(Path(map), true, Edit::Writable), nullptr);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0], "open-one-type | Cannot open Generic_CortexM3_MemoryMap.xml | Files can only be "
                                  "opened as one type at a time.\nClose existing editor.");
    // A map that does not load leaves its empty editor and is no recent file.
    const QString broken = file("broken.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root><Mem");
    auto *empty = dynamic_cast<MemoryMapEdit *>(win->openFile(Path(broken)));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->topLevelItemCount(), 0);
    EXPECT_FALSE(setting("Environment/Recent Files")->stringListValue().contains(broken));
    EXPECT_EQ(win->editors().size(), 3);
}

// A datasheet view is a viewer, not one of the editors: the editor list, the window list and
// Close All leave it out, and the file may be open as text beside it. It keeps one view per file.
TEST_F(OpenMemoryMaps, RegisterDescriptionsOpenAsDatasheetsThatAreNotEditors)
{
    QFile board(QStringLiteral(KESTRUN_SOURCE_DIR "/samples/Hello/board/board.xml"));
    ASSERT_TRUE(board.open(QIODevice::ReadOnly));
    const QString name = file("board.xml", board.readAll());
    auto *view = dynamic_cast<DatasheetView *>(win->openDatasheetFile(Path(name)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "board.xml");
    EXPECT_FALSE(view->pane()->registers().isEmpty());
    EXPECT_TRUE(win->editors().isEmpty());
    EXPECT_EQ(win->findEditor(Path(name)), nullptr);
    EXPECT_EQ(win->openDatasheetFile(Path(name)), view);
    EXPECT_EQ(win->findChildren<DatasheetView *>().size(), 1);
    EXPECT_EQ(win->openDatasheetFile(Path(path("gone.xml"))), nullptr);

    win->refreshWindowActions();
    EXPECT_FALSE(win->editorManager()->windowListAction(0)->isVisible());
    EXPECT_TRUE(win->findChild<QAction *>("WindowNoOpenEditors")->isVisible());

    // As text beside the view; then the view is refused, the text editor being another kind.
    CodeEdit *text = win->openTextFile(Path(name), true, Edit::Writable);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(win->editors(), QList<Edit *>{text});
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_EQ(win->openDatasheetFile(Path(name)), nullptr);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0], "open-one-type | Cannot open board.xml | Files can only be opened as one type "
                                  "at a time.\nClose existing editor.");

    // Close All closes the editors and leaves the view open.
    QPointer<DatasheetView> kept(view);
    win->windowCloseAllClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win->editors().isEmpty());
    ASSERT_FALSE(kept.isNull());
    // Closing it closes the window.
    EXPECT_TRUE(dynamic_cast<Edit *>(view)->close(true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
}
