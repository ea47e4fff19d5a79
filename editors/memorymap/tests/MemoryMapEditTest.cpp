#include "editors/memorymap/MemoryMapEdit.h"

#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/PropertiesWindowInterface.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const char *const kBoard = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="Peripherals" start="0x40000000" size="0x1000">
    <RegisterGroup name="UART" start="0x40000000">
      <Register name="R30" start="+0x30" size="4"/>
      <Register name="R10" start="+0x10" size="4">
        <BitField name="EN" start="0" size="1"/>
      </Register>
      <Register name="R20" start="+0x20" size="4"/>
    </RegisterGroup>
  </MemorySegment>
  <MemorySegment name="SRAM" start="0x20000000" size="0x8000"/>
</Root>
)";

class MemoryMapEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Edit::setAsker([this](const EditQuestion &q) {
            questions << q.text;
            return answer;
        });
        Edit::setSaveNameAsker([this](const EditSaveRequest &r) {
            saveRequest = r;
            return saveName;
        });
        MemoryMapEdit::setMenuRunner([this](QMenu *menu, const QPoint &) {
            menuTexts.clear();
            for (QAction *a : menu->actions())
                menuTexts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        });
        MemoryMapEditModel::clearClipboard();
    }
    void TearDown() override
    {
        Edit::setAsker(nullptr);
        Edit::setSaveNameAsker(nullptr);
        MemoryMapEditModel::clearClipboard();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::unique_ptr<MemoryMapEdit> open(const QString &file, bool addresses)
    {
        auto e = std::make_unique<MemoryMapEdit>(nullptr, nullptr, Qt::WindowFlags(), addresses);
        e->resize(420, 260);
        EXPECT_TRUE(e->load(Path(file)));
        return e;
    }
    QString write(const char *name, const char *text)
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path(name);
    }
    QTreeWidgetItem *item(MemoryMapEdit &e, const char *name)
    {
        const auto found = e.findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.value(0);
    }

    QTemporaryDir dir;
    QStringList questions;
    QStringList menuTexts;
    int answer = 0;
    QString saveName;
    EditSaveRequest saveRequest;
};

TEST_F(MemoryMapEditTest, ShowsTheTreeAndWritesItsPicture)
{
    auto e = open(write("board.xml", kBoard), true);
    EXPECT_EQ(e->objectName(), "$ide_memory_map_edit");
    EXPECT_EQ(e->windowTitle(), "board.xml");
    EXPECT_EQ(e->headerItem()->text(1), "Address");
    EXPECT_EQ(e->headerItem()->text(2), "Size");
    ASSERT_EQ(e->topLevelItemCount(), 1);
    QTreeWidgetItem *root = e->topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->child(0)->text(0), "Peripherals");
    EXPECT_EQ(root->child(1)->text(0), "SRAM");
    QTreeWidgetItem *uart = item(*e, "UART");
    ASSERT_TRUE(uart);
    EXPECT_EQ(uart->child(0)->text(0), "R30");
    EXPECT_EQ(uart->child(0)->text(1), "+0x30");
    EXPECT_EQ(uart->child(2)->text(0), "R10");
    EXPECT_FALSE(uart->icon(0).isNull());
    e->setCurrentItem(item(*e, "R20"));
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    const QImage shot = e->grab().toImage();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(KESTRUN_SCREENS_DIR "/memory-map-editor.png")));
    // The current row is drawn highlighted.
    const QRect r = e->visualItemRect(item(*e, "R20"));
    const QColor highlight = e->palette().color(QPalette::Highlight);
    int highlighted = 0;
    for (int x = r.left(); x < r.right(); ++x)
        if (shot.pixelColor(e->viewport()->mapTo(e.get(), QPoint(x, r.center().y()))) == highlight)
            ++highlighted;
    EXPECT_GT(highlighted, 10);

    auto p = open(QStringLiteral(KESTRUN_SOURCE_DIR "/runtime/targets/Generic_ARM7TDMI/flash_placement.xml"), false);
    EXPECT_TRUE(p->isHeaderHidden());
    EXPECT_EQ(p->columnCount(), 1);
    QTreeWidgetItem *flash = item(*p, "FLASH");
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->child(0)->text(0), ".data");
    EXPECT_EQ(flash->child(flash->childCount() - 1)->text(0), ".vectors");
    p->show();
    p->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.get()));
    EXPECT_TRUE(p->grab().toImage().save(QStringLiteral(KESTRUN_SCREENS_DIR "/section-placement-editor.png")));
}

TEST_F(MemoryMapEditTest, CommandsThroughTheWidget)
{
    auto e = open(write("board.xml", kBoard), true);
    // The main window reaches the commands by slot name.
    for (const char *slot : {"cut()", "copy()", "paste()", "del()", "undo()", "redo()", "save()", "saveAs()",
                             "saveAndClose()", "close(bool)", "locateMemory()", "addToWatch()", "expandAll()",
                             "collapseAll()"})
        EXPECT_GE(e->metaObject()->indexOfSlot(slot), 0) << slot;
    int finished = 0;
    QObject::connect(e.get(), &MemoryMapEdit::finished, [&finished] { ++finished; });
    e->show();
    e->expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    // The context menu of a register, and its new bit field.
    e->contextMenuRequested(e->visualItemRect(item(*e, "R10")).center());
    EXPECT_EQ(menuTexts, QStringList({"New &Bit Field", "-", "Locate Memory", "Add To &Watch Window", "-",
                                      "E&xpand all", "Co&llapse all", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-",
                                      "Pr&operties"}));
    e->ownAction(QStringLiteral("NewBitField"))->trigger();
    EXPECT_TRUE(e->isModified());
    ASSERT_TRUE(e->currentItem());
    EXPECT_EQ(e->currentItem()->text(0), "New");
    EXPECT_EQ(e->currentItem()->parent()->text(0), "R10");
    EXPECT_GT(finished, 0);
    EXPECT_TRUE(e->isActionEnabled(39));
    // Empty space shows no menu.
    menuTexts.clear();
    e->contextMenuRequested(QPoint(5, e->viewport()->height() - 2));
    EXPECT_TRUE(menuTexts.isEmpty());

    // Delete and undo select as they should.
    e->setCurrentItem(item(*e, "R20"));
    e->del();
    EXPECT_FALSE(item(*e, "R20"));
    ASSERT_TRUE(e->currentItem());
    EXPECT_EQ(e->currentItem()->text(0), "UART");
    e->undo();
    ASSERT_TRUE(item(*e, "R20"));
    ASSERT_TRUE(e->currentItem());
    EXPECT_EQ(e->currentItem()->text(0), "R20");

    // Renaming in place reaches the element.
    item(*e, "R30")->setText(0, QStringLiteral("CTRL"));
    QTRY_VERIFY(item(*e, "CTRL"));
    EXPECT_EQ(e->statusText(), "Editing ( " + path("board.xml") + " )");

    // Save as without a full stop appends ".xml"; the history goes.
    saveName = path("copy");
    ASSERT_TRUE(e->saveAs());
    EXPECT_EQ(saveRequest.caption, "Save As");
    EXPECT_EQ(saveRequest.filter, "*.xml");
    EXPECT_EQ(saveRequest.objectName, "saver");
    EXPECT_EQ(saveRequest.parent, e.get());
    EXPECT_TRUE(QFile::exists(path("copy.xml")));
    EXPECT_EQ(e->path().path(), path("copy.xml"));
    EXPECT_FALSE(e->isModified());
    EXPECT_FALSE(e->isActionEnabled(39));
    EXPECT_FALSE(e->isActionEnabled(40));
    // An existing file: "Cancel" gives up.
    saveName = path("board.xml");
    answer = 2;
    questions.clear();
    EXPECT_FALSE(e->saveAs());
    EXPECT_EQ(questions, QStringList({"File Exists Overwrite?"}));

    // A save that fails says so and keeps the changes.
    e->setCurrentItem(item(*e, "SRAM"));
    e->del();
    questions.clear();
    answer = 0;
    saveName = path("no-such-folder/x.xml");
    EXPECT_FALSE(e->saveAs());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Cannot save " + path("no-such-folder/x.xml"))) << questions[0].toStdString();
    EXPECT_TRUE(e->isModified());
    EXPECT_TRUE(e->isActionEnabled(39));
}

// A properties window that keeps the last list it was given.
class FakePropertiesWindow : public PropertiesWindowInterface
{
public:
    void setPropertySet(const QPixmap &, const QString &k, QObject *, const QString &t, PropertyValueList *l,
                        bool show, PropertyOperations *) override
    {
        key = k;
        title = t;
        list.reset(l);
        if (show)
            shown = k;
    }
    void removePropertySet(const QString &k) override
    {
        removed = k;
        list.reset();
    }
    void updatePropertySet(const QString &, PropertyValueList *, PropertyOperations *) override {}
    void showPropertySet(const QString &k) override { shown = k; }
    void redrawProperties() override {}
    void redrawPropertyListProperties(PropertyValueList *) override {}
    QWidget *propertiesWidget() override { return &widget; }

    PropertyValue *value(const QString &label) const
    {
        for (PropertyValue *v : *list)
            if (v->propertyClass() && v->propertyClass()->shortDescription() == label)
                return v;
        return nullptr;
    }

    QString key, title, shown, removed;
    std::unique_ptr<PropertyValueList> list;
    QWidget widget;
};

class RecordingHost : public VeskCodeEditHost
{
public:
    void addNamedWatch(const QString &name, const QString &expression) override { watches << name + " = " + expression; }
    void locateMemory(const QString &address, const QString &size) override { located << address + " " + size; }
    void focusWindow(QWidget *window) override { focused << window; }
    QStringList watches, located;
    QList<QWidget *> focused;
};

TEST_F(MemoryMapEditTest, PropertyRowsWatchAndLocate)
{
    FakePropertiesWindow properties;
    propertiesWindow = &properties;
    RecordingHost host;
    setVeskCodeEditHost(&host);
    {
        auto e = open(write("board.xml", kBoard), true);
        e->setCurrentItem(item(*e, "R20"));
        EXPECT_EQ(properties.key, "focused-editor-properties");
        // Selecting a row shows its properties at once, not only after the Properties command.
        EXPECT_EQ(properties.shown, "focused-editor-properties");
        properties.shown.clear();
        EXPECT_EQ(properties.title, "R20 Properties");
        ASSERT_TRUE(properties.list);
        ASSERT_TRUE(properties.value("Start Address"));
        EXPECT_EQ(properties.value("Start Address")->valueText(), "+0x20");
        EXPECT_TRUE(properties.value("Node Type")->isReadOnly());
        EXPECT_FALSE(properties.value("Name")->isReadOnly());
        properties.value("Name")->setValueText(QStringLiteral("CTRL"));
        QTRY_VERIFY(item(*e, "CTRL"));
        EXPECT_TRUE(e->isModified());
        EXPECT_EQ(properties.title, "CTRL Properties");
        e->properties();
        EXPECT_EQ(properties.shown, "focused-editor-properties");
        // The main window brings the properties window forward.
        EXPECT_EQ(host.focused, QList<QWidget *>{&properties.widget});

        e->show();
        e->expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
        e->contextMenuRequested(e->visualItemRect(item(*e, "R10")).center());
        e->addToWatch();
        e->locateMemory();
        EXPECT_EQ(host.watches, QStringList({"R10 = *(register 4 EN 0 1;*)0x40000010"}));
        EXPECT_EQ(host.located, QStringList({"0x40000010 4"}));
    }
    EXPECT_EQ(properties.removed, "focused-editor-properties");
    setVeskCodeEditHost(nullptr);
    propertiesWindow = nullptr;
}

// Opening a broken file keeps the rows shown and answers false.
TEST_F(MemoryMapEditTest, BrokenFileKeepsTheTree)
{
    auto e = open(write("board.xml", kBoard), true);
    EXPECT_FALSE(e->load(Path(write("broken.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root><Mem"))));
    EXPECT_TRUE(item(*e, "UART"));
    EXPECT_EQ(e->windowTitle(), "broken.xml");
}

} // namespace
