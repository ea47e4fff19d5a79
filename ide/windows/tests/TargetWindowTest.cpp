// The targets window: every row of the ARM target factory made from it, the user's targets file
// (non-ASCII names, damaged and foreign files), the connect commands through the main window's
// connector, refused deletions and the erase commands.

#include "foundation/PropertyClass.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/tools/PropertiesWindow.h"
#include "target/ObjectPropertyValue.h"
#include "ui/options/PropertyListView.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/tests/HostMemoryTarget.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSplitter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A connectable target whose erase commands are noted.
class EraseTarget : public hosttarget::HostMemoryTarget
{
public:
    explicit EraseTarget(QObject *parent = nullptr, const QString &name = QStringLiteral("Board"))
        : HostMemoryTarget(parent, name)
    {
    }
    std::uint32_t capabilities() const override { return 0x10 | 0x100 | 0x800 | 0x1; }
    void loadLoader() override { trace << QStringLiteral("loadLoader"); }
    void unloadLoader() override { trace << QStringLiteral("unloadLoader"); }
    void eraseAll() override { trace << QStringLiteral("eraseAll"); }
    void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *start, std::uint32_t *erased) override
    {
        trace << QStringLiteral("erase %1 %2").arg(address).arg(count);
        *start = address;
        *erased = count;
    }
};

// The main window's side: connects and disconnects as asked, notes memory invalidations.
class FakeConnector : public TargetConnector
{
public:
    FakeConnector() { setTargetConnector(this); }
    ~FakeConnector() override { setTargetConnector(nullptr); }
    void connectTargetInterface(TargetInterface *target) override
    {
        if (connected && connected->isConnected())
            connected->disconnect();
        connected = target;
        if (target)
            target->connect();
    }
    TargetInterface *connectedTargetInterface() const override { return connected; }
    void targetMemoryChanged() override { ++memoryChanges; }
    void downloadLoadFile(TargetInterface *target, const QString &file, const char *format) override
    {
        loads << QStringLiteral("download %1 %2 %3").arg(target->objectName(), file, QLatin1String(format));
        if (auto *host = dynamic_cast<hosttarget::HostMemoryTarget *>(target))
            host->trace << loads.last();
    }
    void verifyLoadFile(TargetInterface *target, const QString &file, const char *format) override
    {
        loads << QStringLiteral("verify %1 %2 %3").arg(target->objectName(), file, QLatin1String(format));
        if (auto *host = dynamic_cast<hosttarget::HostMemoryTarget *>(target))
            host->trace << loads.last();
    }
    QPointer<TargetInterface> connected;
    int memoryChanges = 0;
    QStringList loads;
};

// Every question answered by a script; the texts are kept.
class Answers
{
public:
    Answers()
    {
        setWindowAsker([this](QWidget *, const WindowQuestion &q) {
            asked << q.text;
            return answers.isEmpty() ? int(VeskMessageBox::No) : answers.takeFirst();
        });
        TargetWindow::setTextAsker([this](const QString &, const QString &, QString *text) {
            if (texts.isEmpty())
                return false;
            *text = texts.takeFirst();
            return true;
        });
    }
    ~Answers()
    {
        setWindowAsker({});
        TargetWindow::setTextAsker({});
    }
    QList<int> answers;
    QStringList texts;
    QStringList asked;
};

// The user's data folder in a temporary place.
class UserData
{
public:
    UserData() : m_saved(qgetenv("XDG_DATA_HOME")), m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    }
    ~UserData()
    {
        if (m_had)
            qputenv("XDG_DATA_HOME", m_saved);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    void write(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(TargetWindow::userTargetsFile()).absolutePath());
        QFile file(TargetWindow::userTargetsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;

private:
    QByteArray m_saved;
    bool m_had;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row as "path class", walking the tree in row order.
QStringList rows(const TargetWindow &window)
{
    QStringList list;
    for (QTreeWidgetItemIterator it(window.tree()); *it; ++it) {
        QObject *object = window.tree()->objectOf(*it);
        list << window.tree()->objectPath(object) + QLatin1Char(' ') + QString::fromLatin1(object->metaObject()->className());
    }
    return list;
}

QAction *findEntry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QAction *action(const TargetWindow &window, const char *name)
{
    return window.parent() ? window.parent()->findChild<QAction *>(QString::fromLatin1(name))
                           : window.findChild<QAction *>(QString::fromLatin1(name));
}

// An object of every kind of property the grid types: described, undescribed and hidden ones.
class GridObject : public ObjectTreeObject
{
    Q_OBJECT
    Q_PROPERTY(Mode mode MEMBER m_mode)
    Q_PROPERTY(bool flag MEMBER m_flag)
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(QStringList items MEMBER m_items)
    Q_PROPERTY(QString label MEMBER m_label)
    Q_PROPERTY(QString secret MEMBER m_secret)
    Q_PROPERTY(QString fixed READ fixed)

public:
    enum Mode { Plain = 0, Two_Words = 1 };
    Q_ENUM(Mode)

    explicit GridObject(QObject *parent = nullptr) : ObjectTreeObject(parent, QStringLiteral("Grid"))
    {
        setPropertyInfo(QStringLiteral("count"), {QStringLiteral("Sizes"), QStringLiteral("Count"),
                                                  QStringLiteral("How many."), QString(), QStringLiteral("items")});
        setPropertyInfo(QStringLiteral("secret"), {QStringLiteral("Sizes"), QString(), QString(), QString(), QString()});
    }
    QString fixed() const { return QStringLiteral("constant"); }

    Mode m_mode = Plain;
    bool m_flag = false;
    int m_count = 3;
    QStringList m_items{QStringLiteral("a;b"), QStringLiteral("c")};
    QString m_label = QStringLiteral("L");
    QString m_secret;
};

// A targets window over one erasable board, selected; questions answered by script, connections
// through the fake main window.
struct BoardWindow
{
    BoardWindow() : window(new TargetWindow(&owner)), board(new EraseTarget)
    {
        window->tree()->clear();
        window->tree()->insertObject(board, nullptr);
        window->selectTarget(QStringLiteral("Board"));
    }
    UserData data;
    Answers answers;
    FakeConnector connector;
    QWidget owner;
    TargetWindow *window;
    EraseTarget *board;
};

// The grid's rows by their title, in the shown list's order.
QStringList titles(const PropertyValueList *list)
{
    QStringList out;
    if (list)
        for (const PropertyValue *v : *list)
            out << (v->propertyClass()->shortDescription().isEmpty() ? v->propertyClass()->name()
                                                                     : v->propertyClass()->shortDescription());
    return out;
}

PropertyValue *valueTitled(const PropertyValueList *list, const QString &title)
{
    if (list)
        for (PropertyValue *v : *list)
            if (v->propertyClass()->shortDescription() == title || v->propertyClass()->name() == title)
                return v;
    return nullptr;
}

} // namespace

TEST(TargetWindowTest, SelectedObjectsPropertiesAreShownAndEditedInThePropertiesWindow)
{
    UserData data;
    Answers answers;
    FakeConnector connector;
    QSplitter frame;
    auto *window = new TargetWindow(&frame);
    auto *properties = new PropertiesWindow(&frame);
    frame.addWidget(window);
    frame.addWidget(properties);
    frame.resize(720, 420);
    frame.show();
    TargetPropertyView *tree = window->tree();
    const QString key = QStringLiteral("target-window-properties");

    QObject *made = TargetWindow::createObject("AmontecJTAGkeyTargetInterface", nullptr);
    ASSERT_NE(made, nullptr);
    auto *jtag = qobject_cast<TargetInterface *>(made);
    jtag->setObjectName(QStringLiteral("JTAGkey"));
    tree->insertObject(jtag, nullptr);
    auto *grid = new GridObject;
    tree->insertObject(grid, nullptr);

    // The target: the base classes' properties first, its own values where it keeps them.
    tree->setCurrentItem(tree->itemOf(jtag));
    ASSERT_EQ(properties->shownKey(), key);
    PropertyValueList *list = properties->shownList();
    ASSERT_EQ(list, tree->shownList());
    const QStringList jtagTitles = titles(list);
    EXPECT_FALSE(jtagTitles.contains(QStringLiteral("name")));
    ASSERT_GE(jtagTitles.size(), 6) << jtagTitles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(jtagTitles.mid(0, 2), (QStringList{"Device Type", "Erase All"}));
    EXPECT_LT(jtagTitles.indexOf(QStringLiteral("Debug Interface Type")),
              jtagTitles.indexOf(QStringLiteral("Processor Stop Timeout")));
    EXPECT_LT(jtagTitles.indexOf(QStringLiteral("Processor Stop Timeout")),
              jtagTitles.indexOf(QStringLiteral("JTAG Clock Divider")));
    EXPECT_EQ(list->at(0), jtag->findChild(TargetInterface::deviceIdDefinition()));
    EXPECT_FALSE(list->at(0)->autoDelete());
    PropertyValue *stop = valueTitled(list, QStringLiteral("Processor Stop Timeout"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->autoDelete());
    EXPECT_EQ(stop->propertyClass()->type(), int(PropertyClass::Integer));
    EXPECT_EQ(stop->propertyClass()->units(), QStringLiteral("milliseconds"));
    EXPECT_EQ(stop->propertyClass()->group(), QStringLiteral("Target"));
    EXPECT_EQ(stop->valueText(), jtag->property("stopTimeout").toString());
    PropertyValue *endian = valueTitled(list, QStringLiteral("Processor Byte Order"));
    ASSERT_NE(endian, nullptr);
    EXPECT_EQ(endian->propertyClass()->type(), int(PropertyClass::Enumeration));
    EXPECT_EQ(endian->propertyClass()->enumerates(), (QStringList{"Little", "Big"}));

    // An edit typed in the grid reaches the target, marks the tree and is reported.
    QSignalSpy changes(tree, &ObjectTree::propertyValueChanged);
    tree->setModified(false);
    PropertyListViewItem *row = nullptr;
    for (QTreeWidgetItemIterator it(properties->grid()); *it; ++it)
        if (PropertyListViewItem *r = PropertyListViewItem::fromItem(*it); r && r->propertyValue() == stop)
            row = r;
    ASSERT_NE(row, nullptr);
    properties->grid()->setCurrentItem(row);
    row = properties->grid()->currentPropertyRow();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->lineEdit(), nullptr);
    row->lineEdit()->selectAll();
    QTest::keyClicks(row->lineEdit(), QStringLiteral("250"));
    QTest::keyClick(row->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(jtag->property("stopTimeout").toUInt(), 250u);
    EXPECT_TRUE(tree->isModified());
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).value<QObject *>(), jtag);
    EXPECT_EQ(changes.last().at(1).toString(), QStringLiteral("stopTimeout"));
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(frame.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/targets-window-properties.png")));

    // A plain object: undescribed properties titled by their names, an empty title hidden.
    tree->setCurrentItem(tree->itemOf(grid));
    list = properties->shownList();
    EXPECT_EQ(titles(list), (QStringList{"mode", "flag", "Count", "items", "label", "fixed"}));
    PropertyValue *mode = valueTitled(list, QStringLiteral("mode"));
    PropertyValue *flag = valueTitled(list, QStringLiteral("flag"));
    PropertyValue *count = valueTitled(list, QStringLiteral("Count"));
    PropertyValue *items = valueTitled(list, QStringLiteral("items"));
    PropertyValue *fixed = valueTitled(list, QStringLiteral("fixed"));
    ASSERT_TRUE(mode && flag && count && items && fixed);
    EXPECT_EQ(mode->propertyClass()->enumerates(), (QStringList{"Plain", "Two Words"}));
    EXPECT_EQ(flag->propertyClass()->type(), int(PropertyClass::Boolean));
    EXPECT_EQ(items->propertyClass()->type(), int(PropertyClass::StringList));
    EXPECT_EQ(count->propertyClass()->group(), QStringLiteral("Sizes"));
    EXPECT_EQ(valueTitled(list, QStringLiteral("label"))->propertyClass()->group(), QStringLiteral("Grid Properties"));
    // Binding to the class left the object's values alone.
    EXPECT_EQ(grid->m_count, 3);
    EXPECT_EQ(grid->m_label, QStringLiteral("L"));
    EXPECT_FALSE(grid->m_flag);
    EXPECT_TRUE(fixed->isReadOnly());
    EXPECT_EQ(fixed->valueText(), QStringLiteral("constant"));
    const struct
    {
        PropertyValue *value;
        const char *text;
        const char *shown;
    } edits[] = {
        {mode, "Two Words", "Two Words"}, {mode, "Plain", "Plain"}, {flag, "Yes", "Yes"}, {flag, "yes", "No"},
        {count, "42", "42"}, {count, "4x", "0"}, {items, "x\\;y;z", "x\\;y;z"},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.text);
        e.value->setValueText(QString::fromLatin1(e.text));
        EXPECT_EQ(e.value->valueText(), QString::fromLatin1(e.shown));
    }
    EXPECT_EQ(grid->m_items, (QStringList{"x;y", "z"}));
    EXPECT_EQ(grid->m_count, 0);
    mode->setValueText(QStringLiteral("Nothing"));
    EXPECT_EQ(int(grid->m_mode), -1);

    // A read-only tree makes read-only values; the target's own keep their flag.
    tree->setReadOnly(true);
    tree->setCurrentItem(tree->itemOf(jtag));
    list = properties->shownList();
    EXPECT_TRUE(valueTitled(list, QStringLiteral("Processor Stop Timeout"))->isReadOnly());
    EXPECT_FALSE(valueTitled(list, QStringLiteral("Erase All"))->isReadOnly());
    tree->setReadOnly(false);

    // Selecting the same object again registers a new list under the same key; empty space
    // removes the set.
    tree->selected(jtag);
    EXPECT_EQ(properties->keys().count(key), 1);
    EXPECT_NE(properties->shownList(), nullptr);
    EXPECT_EQ(tree->shownList(), properties->shownList());
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(properties->keys().contains(key));
    EXPECT_EQ(tree->shownList(), nullptr);

    // The properties command shows the set; deleting the shown object takes the set with it first.
    tree->setCurrentItem(tree->itemOf(grid));
    action(*window, "TargetProperties")->trigger();
    EXPECT_EQ(properties->shownKey(), key);
    EXPECT_TRUE(tree->deleteObject(grid));
    EXPECT_FALSE(properties->keys().contains(key));
    EXPECT_EQ(properties->grid()->topLevelItemCount(), 0);
    delete window;
    EXPECT_FALSE(properties->keys().contains(key));
}

TEST(TargetWindowTest, EveryFactoryRowIsOfferedAndMade)
{
    UserData data;
    TargetWindow window;
    QMenu menu;
    window.addContextMenuItems(&menu, nullptr);
    QAction *kinds = findEntry(&menu, QStringLiteral("&New Target Interface"));
    ASSERT_NE(kinds, nullptr);
    const auto &entries = ARMTargetInterfaceFactory::instance().entries();
    ASSERT_EQ(kinds->menu()->actions().size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(entries[size_t(i)].className);
        EXPECT_EQ(kinds->menu()->actions()[i]->text(), QString::fromLatin1(entries[size_t(i)].displayName));
        kinds->menu()->actions()[i]->trigger();
        // Each new target lands at the top level behind the others, of the row's own class.
        QObject *made = window.tree()->topLevelObjects().value(i + 1);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), entries[size_t(i)].className);
        EXPECT_NE(qobject_cast<TargetInterface *>(made), nullptr);
    }
    EXPECT_TRUE(window.tree()->isModified());
    EXPECT_EQ(TargetWindow::createObject("seggerjlinktargetinterface", nullptr), nullptr);
    // No defaults file in the build: no restore entry.
    EXPECT_EQ(findEntry(&menu, QStringLiteral("Re&store Default Targets")) != nullptr,
              QFileInfo::exists(TargetWindow::defaultTargetsFile()));
}

TEST(TargetWindowTest, EveryChangeIsStoredOnceItsEditIsDone)
{
    // Not only at exit: a session that crashes keeps the targets added in it.
    UserData data;
    TargetWindow window;
    window.load();
    const QString file = TargetWindow::userTargetsFile();
    QTest::qWait(20);
    EXPECT_FALSE(QFileInfo::exists(file)); // loading changes nothing

    QMenu menu;
    window.addContextMenuItems(&menu, nullptr);
    QAction *kinds = findEntry(&menu, QStringLiteral("&New Target Interface"));
    ASSERT_NE(kinds, nullptr);
    kinds->menu()->actions().constFirst()->trigger();
    const QByteArray made = ARMTargetInterfaceFactory::instance().entries().front().className;
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(file).contains("<" + made + " "); }, 5000)) << readAll(file).constData();
    EXPECT_FALSE(window.tree()->isModified());

    // A rename in the tree, then deleting the target.
    QObject *target = window.tree()->topLevelObjects().constLast();
    window.tree()->itemOf(target)->setText(0, QStringLiteral("Bench Board"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(file).contains("name=\"Bench Board\""); }, 5000));
    window.tree()->deleteObject(target);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !readAll(file).contains("Bench Board"); }, 5000));
}

TEST(TargetWindowTest, NonAsciiNamesSaveAsUtf8AndReloadAlike)
{
    UserData data;
    QStringList saved;
    {
        TargetWindow window;
        window.tree()->setCurrentItem(nullptr);
        auto *folder = new ObjectTreeFolder(nullptr, QStringLiteral("Labor Süd ✓"));
        ASSERT_TRUE(window.tree()->insertObject(folder, nullptr));
        window.tree()->setCurrentItem(window.tree()->itemOf(folder));
        QObject *jlink = TargetWindow::createObject("SeggerJLINKTargetInterface", nullptr);
        ASSERT_NE(jlink, nullptr);
        jlink->setObjectName(QStringLiteral("Прибор <1> & \"2\""));
        ASSERT_TRUE(window.tree()->insertObjectAtCurrent(jlink));
        QObject *ft = TargetWindow::createObject("GenericFT2232TargetInterface", nullptr);
        ft->setObjectName(QStringLiteral("板 FT2232"));
        ft->setProperty("usbPid", QStringLiteral("0x6011"));
        window.tree()->setCurrentItem(nullptr);
        ASSERT_TRUE(window.tree()->insertObjectAtCurrent(ft));
        saved = rows(window);
        window.save(true);
        EXPECT_FALSE(window.tree()->isModified());
    }
    const QString file = TargetWindow::userTargetsFile();
    const QByteArray bytes = readAll(file);
    ASSERT_FALSE(bytes.isEmpty());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("Labor Süd ✓")));
    EXPECT_TRUE(bytes.contains("<!DOCTYPE Kestrun_Target_Definition_File>"));
    EXPECT_TRUE(bytes.contains("<SeggerJLINKTargetInterface ")) << bytes.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("name=\"板 FT2232\""))) << bytes.constData();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    TargetWindow again;
    again.load();
    EXPECT_TRUE(again.setAsideFile().isEmpty());
    EXPECT_EQ(rows(again), saved);
    EXPECT_EQ(again.tree()->findObject(QStringLiteral("/板 FT2232"))->property("usbPid").toString(),
              QStringLiteral("0x6011"));
    EXPECT_EQ(rows(again).value(2), QStringLiteral("/Labor Süd ✓/Прибор <1> & \"2\" SeggerJLINKTargetInterface"));
    again.tree()->expandAll();
    again.resize(320, 200);
    saveScreen(&again, QStringLiteral("targets-window"));
}

TEST(TargetWindowTest, UnreadableUserFileIsSetAsideWithTheReadersMessage)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"damaged", "<!DOCTYPE Kestrun_Target_Definition_File>\n<objects>\n <QuellinTargetInterface name=\"a\"\n",
         QStringLiteral(" line: ")},
        {"foreign", "<!DOCTYPE Kestrun_Solution>\n<objects/>\n", QStringLiteral(".<p>The document is not of type Kestrun_Target_Definition_File.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UserData data;
        data.write(c.bytes);
        TargetWindow window;
        try {
            window.load();
            ADD_FAILURE() << "loaded";
        } catch (const HException &e) {
            EXPECT_TRUE(QString::fromStdString(e.message()).contains(c.message)) << e.message();
        }
        // Kept byte for byte beside, never overwritten by a later save.
        ASSERT_FALSE(window.setAsideFile().isEmpty());
        EXPECT_EQ(readAll(window.setAsideFile()), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(TargetWindow::userTargetsFile()));
        EXPECT_FALSE(window.tree()->isModified());
        window.save(false);
        EXPECT_EQ(readAll(window.setAsideFile()), c.bytes);
    }
}

TEST(TargetWindowTest, ElementsOfUnknownClassesAreSkipped)
{
    UserData data;
    data.write("<!DOCTYPE Kestrun_Target_Definition_File>\n<objects>\n"
               " <NoSuchTargetInterface name=\"gone\"><QuellinTargetInterface name=\"inner\"/></NoSuchTargetInterface>\n"
               " <ObjectTreeFolder name=\"Lab\"><QuellinTargetInterface name=\"Sim\"/></ObjectTreeFolder>\n"
               "</objects>\n");
    TargetWindow window;
    window.load();
    EXPECT_EQ(rows(window), (QStringList{"/Lab ObjectTreeFolder", "/Lab/Sim QuellinTargetInterface"}));
    EXPECT_NE(window.tree()->findObject(QStringLiteral("/Lab/Sim")), nullptr);
    EXPECT_EQ(window.tree()->findObject(QStringLiteral("Lab/Sim")), nullptr);
    EXPECT_EQ(window.tree()->findObject(QStringLiteral("/Sim")), nullptr);
}

TEST(TargetWindowTest, ConnectedTargetAndItsFolderCannotBeDeleted)
{
    UserData data;
    Answers answers;
    FakeConnector connector;
    QWidget owner;
    auto *window = new TargetWindow(&owner);
    window->tree()->clear();
    auto *folder = new ObjectTreeFolder(nullptr, QStringLiteral("Lab"));
    window->tree()->insertObject(folder, nullptr);
    auto *board = new EraseTarget(folder);
    // The row of a new child follows once the child is made.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->selectTarget(QStringLiteral("Board")));
    EXPECT_TRUE(action(*window, "TargetConnectSelected")->isEnabled());
    EXPECT_FALSE(action(*window, "TargetDisconnectConnected")->isEnabled());
    action(*window, "TargetConnectSelected")->trigger();
    ASSERT_EQ(connector.connected, board);
    EXPECT_TRUE(board->isConnected());
    EXPECT_FALSE(action(*window, "TargetConnectSelected")->isEnabled());
    EXPECT_TRUE(action(*window, "TargetDisconnectConnected")->isEnabled());
    EXPECT_EQ(qobject_cast<VeskAction *>(action(*window, "TargetDisconnectConnected"))->menuText(),
              QStringLiteral("&Disconnect Board"));
    EXPECT_TRUE(window->tree()->itemOf(board)->font(0).bold());

    for (QObject *victim : {static_cast<QObject *>(board), static_cast<QObject *>(folder)}) {
        window->tree()->setCurrentItem(window->tree()->itemOf(victim));
        answers.answers = {VeskMessageBox::Yes};
        window->tree()->del();
        ASSERT_EQ(answers.asked.size(), 2);
        EXPECT_EQ(answers.asked.last(), QStringLiteral("Cannot delete a target interface while connected"));
        answers.asked.clear();
        window->tree()->cut();
        EXPECT_EQ(answers.asked, QStringList{"Cannot delete a target interface while connected"});
        answers.asked.clear();
    }
    EXPECT_EQ(connector.connected, board);
    EXPECT_EQ(rows(*window).size(), 2);

    // Disconnected, the folder goes and the main window's pointer with it.
    action(*window, "TargetDisconnectConnected")->trigger();
    EXPECT_FALSE(board->isConnected());
    window->tree()->setCurrentItem(window->tree()->itemOf(folder));
    answers.answers = {VeskMessageBox::Yes};
    window->tree()->del();
    EXPECT_TRUE(rows(*window).isEmpty());
    EXPECT_EQ(connector.connected, nullptr);
}

TEST(TargetWindowTest, RowsDragAsObjectDocumentsAndDropCopiesOntoFoldersOnly)
{
    UserData data;
    TargetWindow window;
    TargetPropertyView *tree = window.tree();
    tree->clear();
    auto *folder = new ObjectTreeFolder(nullptr, QStringLiteral("Lab"));
    tree->insertObject(folder, nullptr);
    QObject *sim = TargetWindow::createObject("QuellinTargetInterface", nullptr);
    sim->setObjectName(QStringLiteral("Sim"));
    tree->insertObject(sim, nullptr);
    QAbstractItemModel *model = tree->model();
    const QModelIndex folderRow = tree->indexFromItem(tree->itemOf(folder));
    const QModelIndex simRow = tree->indexFromItem(tree->itemOf(sim));
    EXPECT_TRUE(model->flags(simRow) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model->flags(simRow) & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(model->flags(folderRow) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(model->flags(QModelIndex()) & Qt::ItemIsDropEnabled);

    std::unique_ptr<QMimeData> drag(model->mimeData({simRow}));
    ASSERT_NE(drag, nullptr);
    const QString text = QString::fromUtf8(drag->data(QStringLiteral("tellwyn.object.xml")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE Object_Drag_Store>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<QuellinTargetInterface "))) << text.toStdString();
    EXPECT_EQ(drag->text(), text);

    // Dropped on the folder, a copy goes in; the dragged target stays where it was.
    tree->setModified(false);
    QSignalSpy marked(tree, &ObjectTree::modified);
    EXPECT_TRUE(model->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, folderRow));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(window), (QStringList{"/Lab ObjectTreeFolder", "/Lab/Sim QuellinTargetInterface",
                                         "/Sim QuellinTargetInterface"}));
    EXPECT_FALSE(marked.isEmpty());

    // A folder dropped on itself and data of another kind change nothing.
    std::unique_ptr<QMimeData> self(model->mimeData({tree->indexFromItem(tree->itemOf(folder))}));
    EXPECT_FALSE(model->dropMimeData(self.get(), Qt::CopyAction, -1, -1, tree->indexFromItem(tree->itemOf(folder))));
    QMimeData foreign;
    foreign.setText(text);
    model->dropMimeData(&foreign, Qt::CopyAction, -1, -1, tree->indexFromItem(tree->itemOf(folder)));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(window).size(), 3);
}

TEST(TargetWindowTest, EraseNumbersAreWholeNumbersInPrefixNotation)
{
    struct Case
    {
        const char *text;
        bool ok;
        std::uint32_t value;
    };
    const Case cases[] = {{"0x1000", true, 4096}, {"4096", true, 4096}, {"010", true, 8},       {"0", true, 0},
                          {" 0X1f ", true, 31},   {"abc", false, 0},   {"12abc", false, 0},    {"", false, 0},
                          {"0x", false, 0},       {"-1", false, 0},    {"0x100000000", false, 0}, {"09", false, 0}};
    for (const Case &c : cases) {
        std::uint32_t value = 77;
        EXPECT_EQ(parseEraseNumber(QString::fromLatin1(c.text), &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(TargetWindowTest, EraseCommandsAskAndActOnTheConnectedTarget)
{
    BoardWindow fixture;
    TargetWindow *window = fixture.window;
    EraseTarget *board = fixture.board;
    Answers &answers = fixture.answers;
    FakeConnector &connector = fixture.connector;
    EXPECT_FALSE(action(*window, "EraseMemoryRangeConnected")->isEnabled());
    action(*window, "TargetConnectSelected")->trigger();
    EXPECT_TRUE(action(*window, "EraseMemoryRangeConnected")->isEnabled());
    EXPECT_TRUE(action(*window, "EraseAllConnected")->isEnabled());
    EXPECT_TRUE(action(*window, "TargetResetConnected")->isEnabled());

    struct Case
    {
        const char *what;
        QStringList texts;
        QList<int> answers;
        QStringList trace;
        int memoryChanges;
        QString firstQuestion;
    };
    // The two numbers are all the command asks for.
    const Case cases[] = {
        {"erased", {"0x1000", "4096"}, {}, {"loadLoader", "erase 4096 4096", "unloadLoader"}, 1, QString()},
        {"octal start", {"010", "0x10"}, {}, {"loadLoader", "erase 8 16", "unloadLoader"}, 1, QString()},
        {"start cancelled", {}, {}, {}, 0, QString()},
        {"length cancelled", {"0x1000"}, {}, {}, 0, QString()},
        {"bad start", {"abc", "16"}, {VeskMessageBox::Ok}, {}, 0, QStringLiteral("\"abc\" is not a number")},
        {"bad length", {"0x20", "4k"}, {VeskMessageBox::Ok}, {}, 0, QStringLiteral("\"4k\" is not a number")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        board->trace.clear();
        answers.asked.clear();
        answers.texts = c.texts;
        answers.answers = c.answers;
        connector.memoryChanges = 0;
        action(*window, "EraseMemoryRangeConnected")->trigger();
        EXPECT_EQ(board->trace, c.trace);
        EXPECT_EQ(connector.memoryChanges, c.memoryChanges);
        EXPECT_EQ(answers.asked.value(0), c.firstQuestion);
    }

    board->trace.clear();
    answers.answers = {VeskMessageBox::Yes};
    action(*window, "EraseAllConnected")->trigger();
    EXPECT_EQ(answers.asked.last(), QStringLiteral("Are you sure you want to erase all non-volatile memory?"));
    EXPECT_EQ(board->trace, (QStringList{"loadLoader", "eraseAll", "unloadLoader"}));
    board->trace.clear();
    action(*window, "TargetResetConnected")->trigger();
    EXPECT_EQ(board->trace.value(0), QStringLiteral("reset 0 0"));
}

TEST(TargetWindowTest, TargetMenuNumbersTopLevelTargetsAndNestsFolders)
{
    UserData data;
    FakeConnector connector;
    TargetWindow window;
    window.tree()->clear();
    for (int i = 1; i <= 10; ++i) {
        if (i == 2) {
            auto *folder = new ObjectTreeFolder(nullptr, QStringLiteral("Lab"));
            window.tree()->insertObject(folder, nullptr);
            new EraseTarget(folder, QStringLiteral("Inner"));
            QCoreApplication::processEvents();
        }
        window.tree()->insertObject(new EraseTarget(nullptr, QStringLiteral("T%1").arg(i)), nullptr);
    }
    emit window.targetMenu()->aboutToShow();
    const QList<QAction *> entries = window.targetMenu()->actions();
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 Connect T1"));
    EXPECT_EQ(entries[0]->shortcut(), QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_T), QKeyCombination(Qt::Key_1)));
    ASSERT_NE(entries[1]->menu(), nullptr);
    EXPECT_EQ(entries[1]->menu()->actions().value(0)->text(), QStringLiteral("Connect Inner"));
    // The folder's target took id 1, so T2 is the third.
    EXPECT_EQ(entries[2]->text(), QStringLiteral("&3 Connect T2"));
    EXPECT_EQ(entries[8]->text(), QStringLiteral("&9 Connect T8"));
    EXPECT_EQ(entries[9]->text(), QStringLiteral("Connect T9"));
    EXPECT_TRUE(entries[9]->shortcut().isEmpty());
    entries[2]->trigger();
    ASSERT_NE(connector.connected, nullptr);
    EXPECT_EQ(connector.connected->objectName(), QStringLiteral("T2"));
    // Built anew, the menu still connects the target its entry names.
    window.tree()->setCurrentItem(window.tree()->topLevelItem(0));
    emit window.targetMenu()->aboutToShow();
    EXPECT_TRUE(window.targetMenu()->actions()[2]->isChecked());
    window.targetMenu()->actions()[1]->menu()->actions()[0]->trigger();
    EXPECT_EQ(connector.connected->objectName(), QStringLiteral("Inner"));
}

TEST(TargetWindowTest, TargetMenuEndsWithTheConnectedTargetsCommandsAndTheLogAndWindow)
{
    BoardWindow fixture;
    TargetWindow *window = fixture.window;
    // The action table's two commands, as start-up registers them.
    QAction showLog(QStringLiteral("Target Log"), &fixture.owner);
    QAction showWindow(QStringLiteral("Targets"), &fixture.owner);
    showLog.setObjectName(QStringLiteral("TargetShowLog"));
    showWindow.setObjectName(QStringLiteral("ShowTargetsWindow"));
    GUIBuilder::registerObject(&showLog);
    GUIBuilder::registerObject(&showWindow);
    emit window->targetMenu()->aboutToShow();
    QStringList shown;
    for (QAction *a : window->targetMenu()->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->objectName().isEmpty() ? a->text() : a->objectName());
    EXPECT_EQ(shown, (QStringList{"&1 Connect Board", "-", "TargetDisconnectConnected", "TargetReconnectConnected", "-",
                                  "TargetResetConnected", "-", "TargetShowLog", "ShowTargetsWindow"}));
    GUIBuilder::clearRegistry();
}

TEST(TargetWindowTest, FilesOfEachFormatAreDownloadedAndVerifiedFromTheContextMenu)
{
    BoardWindow fixture;
    TargetWindow *window = fixture.window;
    EraseTarget *board = fixture.board;
    QStringList dialogs;
    QStringList files;
    TargetWindow::setFileAsker([&](const QString &caption, const QString &filter) {
        dialogs << caption + QLatin1Char('|') + filter;
        return files.isEmpty() ? QString() : files.takeFirst();
    });
    auto submenu = [&](QMenu &menu, const QString &title) -> QMenu * {
        window->addContextMenuItems(&menu, board);
        QAction *entry = findEntry(&menu, title);
        return entry ? entry->menu() : nullptr;
    };

    // Not connected: both submenus are there, disabled.
    {
        QMenu menu;
        QMenu *download = submenu(menu, QStringLiteral("&Download File"));
        ASSERT_NE(download, nullptr);
        EXPECT_FALSE(download->menuAction()->isEnabled());
        QStringList texts;
        for (QAction *a : download->actions())
            texts << a->text();
        EXPECT_EQ(texts, (QStringList{"Download Elf File", "Download Binary File", "Download Intel Hex File",
                                      "Download Hex File", "Download TI Hex File", "Download Motorola S-Record File"}));
        ASSERT_NE(submenu(menu, QStringLiteral("&Verify File")), nullptr);
        EXPECT_FALSE(submenu(menu, QStringLiteral("&Verify File"))->menuAction()->isEnabled());
        files = {QStringLiteral("/tmp/never.bin")};
        download->actions()[1]->trigger();
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_TRUE(fixture.connector.loads.isEmpty());
    }

    action(*window, "TargetConnectSelected")->trigger();
    ASSERT_TRUE(board->isConnected());
    struct Case
    {
        const char *what;
        const char *menu;
        int entry;
        QStringList files;
        QString dialog;
        QStringList trace;
    };
    const Case cases[] = {
        {"download", "&Download File", 1, {"/data/app.bin"},
         "Select Binary file to download|Binary (*.bin *.rom);;All Files (*)",
         {"reset 1 1", "download Board /data/app.bin bin", "go"}},
        {"download cancelled", "&Download File", 5, {}, "Select Motorola S-Record file to download|Motorola S-Record "
         "(*.s19 *.srec);;All Files (*)", {}},
        {"verify", "&Verify File", 2, {"/data/app.hex"}, "Select Intel Hex file to verify|Intel Hex (*.hex);;All Files (*)",
         {"verify Board /data/app.hex ihex"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMenu menu;
        QMenu *sub = submenu(menu, QString::fromLatin1(c.menu));
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->menuAction()->isEnabled());
        board->trace.clear();
        dialogs.clear();
        files = c.files;
        sub->actions()[c.entry]->trigger();
        EXPECT_EQ(dialogs, QStringList{c.dialog});
        EXPECT_EQ(board->trace, c.trace);
    }
    TargetWindow::setFileAsker({});
}

#include "TargetWindowTest.moc"
