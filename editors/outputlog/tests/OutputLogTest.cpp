#include "editors/outputlog/OutputLog.h"

#include "foundation/tests/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

QImage shot(QWidget &w)
{
    return w.grab().toImage();
}

} // namespace

TEST(OutputLogTest, PageKeepsItsFixedFontWhateverTheApplicationFont)
{
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 15));
    OutputLog log(nullptr, "output-log");
    EXPECT_EQ(log.objectName(), "output-log");
    EXPECT_EQ(log.font().family(), "Courier New");
    EXPECT_EQ(log.font().pointSize(), 10);
    EXPECT_FALSE(log.font().italic());
    EXPECT_EQ(log.font().weight(), QFont::Normal);
    EXPECT_TRUE(QFontInfo(log.font()).fixedPitch());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    EXPECT_EQ(log.font().family(), "Courier New");
    EXPECT_EQ(log.font().pointSize(), 10);
    QApplication::setFont(appFont);
}

TEST(OutputLogTest, ColouredLineLooksLikeAPlainOne)
{
    OutputLog plain, coloured;
    for (OutputLog *log : {&plain, &coloured})
        log->resize(360, 120);
    plain.append(QStringLiteral("main.c:12: error: expected ';'"));
    plain.append(QStringLiteral("\nsecond line"));
    coloured.append(QStringLiteral("main.c:12: error: expected ';'"), QColor(Qt::red));
    // As a slot, by name, the way the main window's pages are fed.
    ASSERT_TRUE(QMetaObject::invokeMethod(&coloured, "append", Q_ARG(QString, QStringLiteral("\nsecond line")),
                                          Q_ARG(QColor, QColor(Qt::blue))));
    ASSERT_EQ(coloured.lineCount(), 2);
    EXPECT_EQ(coloured.lineText(0), plain.lineText(0));
    EXPECT_EQ(shot(coloured), shot(plain));

    // The text really is drawn: an empty page differs.
    OutputLog empty;
    empty.resize(360, 120);
    EXPECT_NE(shot(empty), shot(plain));
    QDir().mkpath(KESTRUN_SCREENS_DIR);
    shot(plain).save(QStringLiteral(KESTRUN_SCREENS_DIR "/output-log.png"));
}
