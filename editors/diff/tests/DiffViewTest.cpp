#include "editors/diff/DiffDisplayWidget.h"
#include "editors/diff/DiffDocument.h"
#include "editors/diff/VerifyDiffDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString stripped(QString row)
{
    static const QRegularExpression sgr(QStringLiteral("\x1b\\[[0-9;]*m"));
    return row.remove(sgr);
}

QStringList rows(const TextLogWidget *pane)
{
    QStringList out;
    for (int i = 0; i < pane->lineCount(); ++i)
        out << stripped(pane->lineText(i));
    return out;
}

QStringList chars(const char *text)
{
    QStringList out;
    for (const char *p = text; *p; ++p)
        out << QString(QLatin1Char(*p));
    return out;
}

void saveScreen(QWidget &w, const char *name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    w.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/%1.png").arg(QLatin1String(name)));
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    const QRgb want = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(DiffViewTest, PanesShowNumberedLinesPaddedWhereTheBlocksSay)
{
    struct Case
    {
        const char *name;
        QStringList first, second;
        QStringList left, right;
        QList<QPair<int, int>> ranges;
    };
    const Case cases[] = {
        {"deleted", chars("ABC"), chars("AC"), {"   1 A", "   2 B", "   3 C", ""}, {"   1 A", "", "   2 C", ""}, {{1, 2}}},
        {"inserted", chars("AC"), chars("ABC"), {"   1 A", "", "   2 C", ""}, {"   1 A", "   2 B", "   3 C", ""}, {{1, 2}}},
        {"changed three for one", chars("xABCy"), chars("xQy"),
         {"   1 x", "   2 A", "   3 B", "   4 C", "   5 y", ""}, {"   1 x", "   2 Q", "", "", "   3 y", ""}, {{1, 4}}},
        {"deleted at start", chars("ABC"), chars("C"), {"   1 A", "   2 B", "   3 C", ""}, {"", "", "   1 C", ""}, {{0, 2}}},
        {"inserted at start", chars("C"), chars("ABC"), {"", "", "   1 C", ""}, {"   1 A", "   2 B", "   3 C", ""}, {{0, 2}}},
        {"identical", chars("AB"), chars("AB"), {"   1 A", "   2 B", ""}, {"   1 A", "   2 B", ""}, {}},
    };
    for (const Case &c : cases) {
        DiffDisplayWidget viewer;
        QSignalSpy notes(&viewer, &DiffDisplayWidget::note);
        viewer.compare(c.first, c.second);
        EXPECT_EQ(rows(viewer.leftPane()), c.left) << c.name;
        EXPECT_EQ(rows(viewer.rightPane()), c.right) << c.name;
        EXPECT_EQ(viewer.ranges(), c.ranges) << c.name;
        if (c.ranges.isEmpty()) {
            EXPECT_EQ(viewer.summary(), "Files are identical");
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes[0][0].toString(), "Files are identical");
        }
    }
    // Numbers of 1000 and more take one column more.
    QStringList many;
    for (int i = 1; i <= 1001; ++i)
        many << QStringLiteral("l%1").arg(i);
    DiffDisplayWidget viewer;
    viewer.compare(many, QStringList(many).mid(1));
    EXPECT_EQ(stripped(viewer.leftPane()->lineText(998)), " 999 l999");
    EXPECT_EQ(stripped(viewer.leftPane()->lineText(999)), " 1000 l1000");
    EXPECT_EQ(viewer.leftPane()->lineText(1), "   2 \x1b[1;30;ml2\x1b[30;m");
    EXPECT_EQ(viewer.leftPane()->lineText(0), "   1 \x1b[1;34;ml1\x1b[30;m");
}

TEST(DiffViewTest, BlocksAreDrawnInTheirColours)
{
    DiffDisplayWidget viewer;
    viewer.resize(500, 200);
    viewer.compare({"same", "gone", "same", "old"}, {"same", "same", "new", "added"});
    EXPECT_EQ(viewer.summary(), "Files have 2 differences");
    // Laid out, but before the first block is located (a located block is drawn selected).
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage left = viewer.leftPane()->grab().toImage();
    const QImage right = viewer.rightPane()->grab().toImage();
    // The empty last parameter of "1;34;" keeps the colour: deleted text is blue, changed red.
    EXPECT_GT(pixelsOf(left, Qt::blue), 10);
    EXPECT_GT(pixelsOf(left, Qt::red), 10);
    EXPECT_GT(pixelsOf(right, Qt::red), 10);
    EXPECT_EQ(pixelsOf(right, Qt::blue), 0);
    saveScreen(viewer, "diff-viewer");
}

TEST(DiffViewTest, SteppingSelectsTheBlocksAndSaysWhatTheyAre)
{
    DiffDisplayWidget viewer;
    QSignalSpy notes(&viewer, &DiffDisplayWidget::note);
    QSignalSpy messages(&viewer, &DiffDisplayWidget::message);
    viewer.compare(chars("ABCDEF"), chars("AXCEFG"));
    ASSERT_EQ(viewer.ranges().size(), 3);
    // The first difference is shown once the event loop runs.
    QTRY_COMPARE(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), "Lines changed");
    EXPECT_EQ(viewer.leftPane()->selectionStart(), (TextLogPosition{1, 0}));
    EXPECT_EQ(viewer.leftPane()->selectionEnd(), (TextLogPosition{2, 0}));
    viewer.nextDifference();
    EXPECT_EQ(messages.last()[0].toString(), "Lines deleted");
    viewer.nextDifference();
    EXPECT_EQ(messages.last()[0].toString(), "Lines inserted");
    EXPECT_EQ(viewer.rightPane()->selectionStart().line, viewer.ranges()[2].first);
    viewer.nextDifference();
    EXPECT_EQ(notes.last()[0].toString(), "No more differences");
    EXPECT_EQ(viewer.currentDifference(), 2);
    viewer.prevDifference();
    viewer.prevDifference();
    viewer.prevDifference();
    EXPECT_EQ(notes.last()[0].toString(), "No previous differences");
    EXPECT_EQ(viewer.currentDifference(), 0);

    // Scrolling one pane moves the other.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("line %1").arg(i);
    QStringList other = many;
    other[150] = QStringLiteral("changed");
    viewer.resize(400, 200);
    viewer.compare(many, other);
    viewer.rightPane()->setContentsPos(0, 40);
    EXPECT_EQ(viewer.leftPane()->topLine(), viewer.rightPane()->topLine());
    EXPECT_GT(viewer.leftPane()->topLine(), 0);
}

// What the merge should hold: the first list with each block kept right (1) replaced by the right's
// lines and each block not kept (2) dropped from both; applied from the end, so that the earlier
// line numbers stay right.
QStringList expectedMerge(const QList<DiffChange> &changes, const QList<int> &kept, const QStringList &first,
                          const QStringList &second)
{
    QStringList out = first;
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        const DiffChange &c = changes[i];
        if (kept[i] == 0)
            continue;
        QStringList replacement;
        if (kept[i] == 1 && c.kind != DiffChange::Deleted)
            replacement = second.mid(c.rightFirst - 1, c.rightLast - c.rightFirst + 1);
        const int at = c.kind == DiffChange::Inserted ? c.leftFirst : c.leftFirst - 1;
        const int count = c.kind == DiffChange::Inserted ? 0 : c.leftLast - c.leftFirst + 1;
        out = out.mid(0, at) + replacement + out.mid(at + count);
    }
    return out;
}

// The merge pane's numbered rows as lines (padding rows left out); fails on a number out of turn.
QStringList middleLines(const DiffDisplayWidget &viewer)
{
    static const QRegularExpression numbered(QStringLiteral("^ *(\\d+) (.*)$"));
    QStringList out;
    for (const QString &row : rows(viewer.middlePane())) {
        if (row.isEmpty())
            continue;
        const QRegularExpressionMatch m = numbered.match(row);
        EXPECT_TRUE(m.hasMatch()) << row.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), out.size() + 1) << row.toStdString();
        out << m.captured(2);
    }
    return out;
}

// Runs the pane's context menu and gives its entries; triggers the one named so, if any.
QStringList runContextMenu(DiffTextView *pane, const QString &trigger = QString())
{
    QStringList entries;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            entries << a->text();
            if (a->text() == trigger)
                chosen = a;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    poll.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pane->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(pane, &event);
    return entries;
}

TEST(DiffViewTest, MergePaneHoldsWhatTheKeepsChose)
{
    // A table: keep right, left, right of a changed, a deleted and an inserted block.
    {
        DiffDisplayWidget viewer(nullptr, nullptr, Qt::WindowFlags(), true);
        ASSERT_NE(viewer.middlePane(), nullptr);
        viewer.compare(chars("ABCDEF"), chars("AXCEFG"));
        ASSERT_EQ(viewer.ranges().size(), 3);
        // Nothing kept yet: the unchanged lines alone, on the rows of the other panes.
        EXPECT_EQ(viewer.mergedLines(), chars("ACEF"));
        EXPECT_EQ(rows(viewer.middlePane()), (QStringList{"   1 A", "", "   2 C", "", "   3 E", "   4 F", "", ""}));
        EXPECT_EQ(viewer.middlePane()->lineCount(), viewer.leftPane()->lineCount());
        viewer.keepRightChange();
        viewer.nextDifference();
        viewer.keepLeftChange();
        viewer.nextDifference();
        viewer.keepRightChange();
        EXPECT_EQ(viewer.mergedLines(), chars("AXCDEFG"));
        EXPECT_EQ(middleLines(viewer), chars("AXCDEFG"));
        // Kept again, the other side replaces the first choice.
        viewer.keepLeftChange();
        EXPECT_EQ(viewer.mergedLines(), chars("AXCDEF"));
        // The kept block is selected in the merge pane as in the others.
        EXPECT_EQ(viewer.middlePane()->selectionStart().line, viewer.ranges()[2].first);
        viewer.resize(700, 240);
        viewer.show();
        QApplication::processEvents();
        // Every pane shows the located block, those without focus too.
        for (DiffTextView *pane : {viewer.leftPane(), viewer.middlePane(), viewer.rightPane()})
            EXPECT_GT(pixelsOf(pane->grab().toImage(), Qt::lightGray), 500);
        saveScreen(viewer, "diff-merge");
        // The merge pane scrolls with the others.
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << QStringLiteral("line %1").arg(i);
        QStringList other = many;
        other[150] = QStringLiteral("changed");
        viewer.compare(many, other);
        QApplication::processEvents();
        viewer.middlePane()->setContentsPos(0, 60);
        EXPECT_GT(viewer.middlePane()->topLine(), 0);
        EXPECT_EQ(viewer.leftPane()->topLine(), viewer.middlePane()->topLine());
        EXPECT_EQ(viewer.rightPane()->topLine(), viewer.middlePane()->topLine());
        // Keeping refills the merge pane where it stood; the others stay.
        const int top = viewer.leftPane()->topLine();
        viewer.keepRightChange();
        EXPECT_EQ(viewer.leftPane()->topLine(), top);
        EXPECT_EQ(viewer.rightPane()->topLine(), top);
        EXPECT_EQ(viewer.middlePane()->topLine(), top);
        EXPECT_EQ(viewer.mergedLines(), other);
    }

    // Random pairs over a small alphabet, each difference kept left, right or not at all.
    QRandomGenerator rng(1234);
    const auto randomLines = [&rng] {
        QStringList lines;
        const int n = int(rng.bounded(12));
        for (int i = 0; i < n; ++i)
            lines << QString(QLatin1Char(char('A' + rng.bounded(3))));
        return lines;
    };
    for (int round = 0; round < 150; ++round) {
        const QStringList first = randomLines();
        const QStringList second = randomLines();
        DiffDisplayWidget viewer(nullptr, nullptr, Qt::WindowFlags(), true);
        viewer.compare(first, second);
        const QList<DiffChange> changes = Diff().diff(first, second);
        ASSERT_EQ(changes.size(), viewer.ranges().size());
        // Per difference: 0 kept left, 1 kept right, 2 not kept.
        for (const int mode : {0, 1, -1}) {
            viewer.compare(first, second);
            QList<int> kept;
            for (qsizetype i = 0; i < changes.size(); ++i) {
                kept << (mode >= 0 ? mode : int(rng.bounded(3)));
                if (kept.last() == 0)
                    viewer.keepLeftChange();
                else if (kept.last() == 1)
                    viewer.keepRightChange();
                viewer.nextDifference();
            }
            const QStringList merged = viewer.mergedLines();
            if (mode >= 0) {
                EXPECT_EQ(merged, mode == 0 ? first : second);
            }
            EXPECT_EQ(merged, expectedMerge(changes, kept, first, second))
                << first.join(QString()).toStdString() << " / " << second.join(QString()).toStdString();
            EXPECT_EQ(middleLines(viewer), merged);
            EXPECT_EQ(viewer.middlePane()->lineCount(), viewer.leftPane()->lineCount());
        }
    }
}

TEST(DiffViewTest, KeepChangeIsOfferedByTheSidePanesOfAMerge)
{
    DiffDisplayWidget viewer(nullptr, nullptr, Qt::WindowFlags(), true);
    viewer.resize(600, 200);
    viewer.show();
    viewer.compare(chars("AB"), chars("AC"));
    QApplication::processEvents();
    EXPECT_EQ(runContextMenu(viewer.middlePane()).filter(QStringLiteral("Keep")), QStringList());
    const QStringList entries = runContextMenu(viewer.rightPane(), QStringLiteral("&Keep Change"));
    EXPECT_EQ(entries.filter(QStringLiteral("Difference")), QStringList{"&Locate Difference"});
    EXPECT_EQ(entries.last(), "&Keep Change");
    EXPECT_EQ(viewer.mergedLines(), chars("AC"));
    runContextMenu(viewer.leftPane(), QStringLiteral("&Keep Change"));
    EXPECT_EQ(viewer.mergedLines(), chars("AB"));

    // Without the merge pane: no such entry, and keeping keeps nothing.
    DiffDisplayWidget plain;
    plain.resize(600, 200);
    plain.show();
    plain.compare(chars("AB"), chars("AC"));
    QApplication::processEvents();
    EXPECT_EQ(plain.middlePane(), nullptr);
    EXPECT_EQ(runContextMenu(plain.leftPane()).filter(QStringLiteral("Keep")), QStringList());
    plain.keepLeftChange();
    EXPECT_TRUE(plain.mergedLines().isEmpty());
}

TEST(DiffViewTest, ComparisonDocumentComparesNamedFiles)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    writeFile(a, "one\ntwo\nthree\n");
    writeFile(b, "one\r\n2\r\nthree\r\n");
    DiffDocument doc;
    doc.resize(600, 300);
    QSignalSpy notes(&doc, &DiffDocument::note);
    doc.setLeftFileName(a);
    EXPECT_EQ(doc.viewer()->leftPane()->lineCount(), 1);  // no comparison yet
    doc.recompare();                                      // one field empty: nothing
    EXPECT_EQ(doc.viewer()->leftPane()->lineCount(), 1);
    doc.setRightFileName(b);
    doc.recompare();
    EXPECT_EQ(rows(doc.viewer()->leftPane()), (QStringList{"   1 one", "   2 two", "   3 three", "   4 ", ""}));
    EXPECT_EQ(doc.viewer()->ranges(), (QList<QPair<int, int>>{{1, 2}}));
    saveScreen(doc, "file-comparison");

    doc.swapFiles();
    EXPECT_EQ(doc.leftEdit()->text(), b);
    EXPECT_EQ(stripped(doc.viewer()->leftPane()->lineText(1)), "   2 2");
    doc.swapFiles();
    EXPECT_EQ(doc.leftEdit()->text(), a);
    EXPECT_EQ(stripped(doc.viewer()->leftPane()->lineText(1)), "   2 two");

    // A file that cannot be read: the old comparison goes, the note names the file.
    doc.setRightFileName(dir.filePath("gone.txt"));
    doc.recompare();
    EXPECT_EQ(doc.viewer()->leftPane()->lineCount(), 1);
    EXPECT_TRUE(doc.viewer()->ranges().isEmpty());
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last()[0].toString(), QStringLiteral("Cannot open %1").arg(dir.filePath("gone.txt")));

    // Return in the left field compares and moves on to the right one, all selected.
    doc.setRightFileName(b);
    doc.show();
    doc.activateWindow();
    doc.leftEdit()->setFocus();
    QTest::keyClick(doc.leftEdit(), Qt::Key_Return);
    EXPECT_TRUE(doc.rightEdit()->hasFocus() || QApplication::focusWidget() == doc.rightEdit() ||
                !doc.isActiveWindow());
    EXPECT_EQ(doc.rightEdit()->selectedText(), b);
    EXPECT_EQ(doc.viewer()->ranges().size(), 1);
}

TEST(DiffViewTest, DifferenceDialog)
{
    DiffDialog dialog(nullptr, QStringLiteral("main.c (local)"), QStringLiteral("main.c (repository)"),
                      {"int main()", "{", "    return 0;", "}"}, {"int main()", "{", "    return 1;", "}", ""});
    auto *bar = dialog.findChild<QToolBar *>(QStringLiteral("text-difference-toolbar"));
    ASSERT_NE(bar, nullptr);
    QStringList names;
    for (QAction *a : bar->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{"diff-dialog-next-difference", "diff-dialog-previous-difference",
                                  "CompareSideBySide", "CompareAboveAndBelow"}));
    EXPECT_EQ(dialog.windowTitle(), "File Difference");
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    EXPECT_EQ(dialog.viewer()->ranges().size(), 2);
    dialog.resize(560, 260);
    dialog.show();
    QApplication::processEvents();
    // The buttons stand at the left edge.
    auto *first = qobject_cast<QToolButton *>(bar->widgetForAction(bar->actions().first()));
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->mapTo(&dialog, QPoint(0, 0)).x(), 10);
    bar->actions()[3]->trigger();
    saveScreen(dialog, "file-difference-dialog");
    dialog.resize(100, 100);
    EXPECT_GE(dialog.width(), 300);
}

TEST(DiffViewTest, VerifyDialogMarksTheDifferingRow)
{
    QByteArray image(40, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    QByteArray target = image;
    target[20] = char(target[20] ^ 0x01);
    const StandardLoadFileSection a(".text", 0x08001000, 40, reinterpret_cast<const std::uint8_t *>(image.constData()));
    const StandardLoadFileSection b(".text", 0x08001000, 40, reinterpret_cast<const std::uint8_t *>(target.constData()));
    VerifyDiffDialog dialog(QStringLiteral("program.elf"), {&a}, QStringLiteral("Simulator - sim"), {&b}, 8, nullptr);
    SimpleTextDiffWidget *w = dialog.comparisonWidget();
    EXPECT_EQ(rows(w->leftView()).mid(0, 5),
              (QStringList{".text", "08001000: 00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69",
                           "08001010: 70 77 7E 85 8C 93 9A A1 A8 AF B6 BD C4 CB D2 D9", "08001020: E0 E7 EE F5 FC 03 0A 11",
                           ""}));
    EXPECT_EQ(w->comparison().differingRows(), QList<int>{2});
    // The first difference is selected once the dialog runs.
    QTRY_COMPARE(w->comparison().currentRow(), 2);
    EXPECT_EQ(w->rightView()->selectionStart(), (TextLogPosition{2, 0}));
    dialog.resize(900, 240);
    dialog.show();
    QApplication::processEvents();
    saveScreen(dialog, "verify-difference-dialog");
    w->locateNextDifferentLine();
    EXPECT_EQ(w->comparison().currentRow(), -1);
    auto *bar = dialog.findChild<QToolBar *>(QStringLiteral("text-difference-toolbar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->objectName(), "verify-diff-dialog-next-difference");
    bar->actions()[1]->trigger();
    EXPECT_EQ(w->comparison().currentRow(), 2);
}

} // namespace
