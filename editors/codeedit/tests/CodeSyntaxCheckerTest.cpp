#include "editors/codeedit/CodeSyntaxChecker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// xmllint's verdict: 0 when well-formed, else the line of its first error.
int xmllintLine(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    p.waitForFinished(30000);
    if (p.exitCode() == 0)
        return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(":(\\d+):")).match(QString::fromUtf8(p.readAllStandardError()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString readText(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(CodeSyntaxXMLChecker, AgreesWithXmllintOnTheInstallationsXml)
{
    QTemporaryDir dir;
    int files = 0;
    for (QDirIterator it(QStringLiteral(KESTRUN_SOURCE_DIR "/runtime"), {QStringLiteral("*.xml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        ++files;
        CodeSyntaxXMLChecker checker;
        QString message;
        int line = 0, column = 0;
        const QString text = readText(file);
        EXPECT_TRUE(checker.check(text, &message, &line, &column, 0)) << file.toStdString() << ": "
                                                                      << message.toStdString();
        EXPECT_EQ(message, QStringLiteral("Valid Syntax"));
        EXPECT_EQ(xmllintLine(file), 0) << file.toStdString();

        // The same text without its last end tag.
        const qsizetype cut = text.lastIndexOf(QLatin1String("</"));
        if (cut < 0)
            continue;
        QString broken = text.left(cut) + text.mid(text.indexOf(QLatin1Char('>'), cut) + 1);
        const QString copy = dir.filePath(QStringLiteral("broken%1.xml").arg(files));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(broken.toUtf8());
        out.close();
        EXPECT_FALSE(checker.check(broken, &message, &line, &column, 0)) << copy.toStdString();
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(line, xmllintLine(copy)) << file.toStdString() << ": " << message.toStdString();
    }
    EXPECT_GT(files, 5);
}

TEST(CodeSyntaxXMLChecker, NamespaceProcessingNeedsAllFourLowBits)
{
    CodeSyntaxXMLChecker checker;
    checker.setOptions(0xF);
    EXPECT_TRUE(checker.namespaceProcessing());
    checker.setOptions(0x7);
    EXPECT_FALSE(checker.namespaceProcessing());
    checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0x1F);
    EXPECT_TRUE(checker.namespaceProcessing());
    checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(checker.namespaceProcessing());
    EXPECT_FALSE(checker.check(QString(), nullptr, nullptr, nullptr, 0));
}
