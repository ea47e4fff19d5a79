#include "editors/datasheet/DatasheetView.h"

#include "ui/controls/VeskListView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

int xpathNumber(const QString &file, const char *expression)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QString::fromLatin1(expression), file});
    if (!p.waitForFinished(30000))
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

int registerRows(QTreeWidget *list)
{
    int n = 0;
    QList<QTreeWidgetItem *> work;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        work << list->topLevelItem(i);
    while (!work.isEmpty()) {
        QTreeWidgetItem *item = work.takeLast();
        if (dynamic_cast<DatasheetItem *>(item))
            ++n;
        for (int i = 0; i < item->childCount(); ++i)
            work << item->child(i);
    }
    return n;
}

class DatasheetViewTest : public ::testing::Test
{
protected:
    QString write(const char *name, const QByteArray &text)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    QTemporaryDir dir;
};

// Every register of the real register descriptions is drawn, and those in a named element are
// listed under its name.
TEST_F(DatasheetViewTest, RowsFollowTheRegisters)
{
    for (const char *file : {KESTRUN_SOURCE_DIR "/samples/Hello/board/board.xml",
                             KESTRUN_SOURCE_DIR "/tools/orvith/tests/data/board.xml"}) {
        const QString name = QString::fromLatin1(file);
        DatasheetView view(nullptr, nullptr, Qt::WindowFlags());
        ASSERT_TRUE(view.load(Path(name))) << file;
        EXPECT_TRUE(view.isReadOnly());
        EXPECT_FALSE(view.isModified());
        EXPECT_FALSE(view.save());
        EXPECT_FALSE(view.isActionEnabled(2));
        const int all = xpathNumber(name, "count(//Register)");
        ASSERT_GT(all, 0) << file;
        EXPECT_EQ(view.pane()->registers().size(), all) << file;
        EXPECT_EQ(registerRows(view.registerList()), xpathNumber(name, "count(//Register[string(../@name)!=''])"))
            << file;
        for (const DatasheetRegister &r : view.pane()->registers()) {
            EXPECT_GE(r.width, 1) << file;
            EXPECT_LE(r.width, 32) << file;
        }
    }
}

TEST_F(DatasheetViewTest, DrawsThePageAndScrollsToARegister)
{
    QByteArray xml = "<Board><Group name='UART'>"
                     "<Register name='CTRL' start='0x4000C030' access='ReadOnly'>"
                     "<BitField name='MODE' start='0' size='3'/><BitField name='ENABLE_THE_TRANSMITTER' start='7' size='1'/>"
                     "</Register>"
                     "<Register name='BYTE' start='0x4000C000' size='1'><BitField name='RX' start='0' size='8'/></Register>"
                     "<Register name='HUGE' start='0x4000C004' size='100'/>"
                     "<Register name='NONE' start='0x4000C008' size='0'/>"
                     "<Register name='NEG' start='0x4000C00C' size='-3'/>"
                     "</Group><Group name='UART'><Register name='DATA' start='0x4000C010' size='2'/></Group>";
    for (int i = 0; i < 20; ++i)
        xml += "<Group name='TIMER'><Register name='T" + QByteArray::number(i) + "' start='0x40010000'/></Group>";
    xml += "<Register name='LOOSE'/></Board>";
    DatasheetView view(nullptr, nullptr, Qt::WindowFlags());
    view.resize(700, 400);
    ASSERT_TRUE(view.load(Path(write("regs.xml", xml))));
    VeskListView *list = view.registerList();
    // One group row for both UART elements; the loose register is drawn but not listed.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "TIMER");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "UART");
    EXPECT_EQ(list->topLevelItem(1)->childCount(), 6);
    EXPECT_EQ(view.pane()->registers().size(), 27);
    EXPECT_EQ(view.pane()->registers()[0].top, 10);
    // The register widths stay 1 to 32 bits whatever "size" says.
    EXPECT_EQ(view.pane()->registers()[2].width, 32);
    EXPECT_EQ(view.pane()->registers()[3].width, 1);
    EXPECT_EQ(view.pane()->registers()[4].width, 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The whole page drawn: boxes never run beyond 10 + 960 pixels.
    const QSize page = view.pane()->contentsSize();
    QImage image(page, QImage::Format_RGB32);
    {
        QPainter p(&image);
        view.pane()->drawContents(p, 0, 0, page.width(), page.height());
    }
    const QColor white(Qt::white);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 971; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), white) << x << "," << y;
    // The first register's row of boxes is drawn in the midlight colour.
    const DatasheetRegister &ctrl = view.pane()->registers()[0];
    const int ls = QFontMetrics(view.pane()->titleFont()).lineSpacing();
    const QColor midlight = view.pane()->palette().color(QPalette::Midlight);
    EXPECT_EQ(image.pixelColor(10 + 31 * ctrl.columnWidth - 3, ctrl.top + 2 * ls + 3), midlight);

    // Selecting a register row scrolls its block to the top; a group row does nothing.
    QTreeWidgetItem *data = list->findItems(QStringLiteral("T15"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(data);
    list->setCurrentItem(data);
    EXPECT_EQ(view.pane()->verticalScrollBar()->value(), static_cast<DatasheetItem *>(data)->top());
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(view.pane()->verticalScrollBar()->value(), static_cast<DatasheetItem *>(data)->top());
    QTest::keyClick(view.pane(), Qt::Key_Home);
    EXPECT_EQ(view.pane()->verticalScrollBar()->value(), 0);
    QTest::keyClick(view.pane(), Qt::Key_End);
    EXPECT_EQ(view.pane()->verticalScrollBar()->value(), view.pane()->verticalScrollBar()->maximum());
    QTest::keyClick(view.pane(), Qt::Key_Home);
    list->expandAll();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(view.grab().toImage().save(QStringLiteral(KESTRUN_SCREENS_DIR "/register-datasheet.png")));
}

TEST_F(DatasheetViewTest, BadFiles)
{
    DatasheetView view(nullptr, nullptr, Qt::WindowFlags());
    EXPECT_FALSE(view.load(Path(dir.filePath(QStringLiteral("missing.xml")))));
    ASSERT_TRUE(view.load(Path(write("text.xml", "not xml <Register"))));
    EXPECT_EQ(view.registerList()->topLevelItemCount(), 0);
    EXPECT_TRUE(view.pane()->registers().isEmpty());
    ASSERT_TRUE(view.load(Path(write("empty.xml", ""))));
    EXPECT_TRUE(view.pane()->registers().isEmpty());
}

} // namespace
