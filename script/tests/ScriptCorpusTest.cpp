// The script corpus: every data/*.js runs with the test host and must print its .out file. Files
// whose first line reads "// compare: duk node" are also run by those engines when installed, and
// must print the same (see MissingTool.h when one is missing).
#include "TestHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "tools/testsupport/MissingTool.h"

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QString runOurs(const QString &source, size_t collectionInterval = 0)
{
    ESContext *c = ESContext::create();
    if (collectionInterval)
        c->setCollectionInterval(collectionInterval);
    TestHost host;
    host.registerIn(c);
    ESCompletion r = c->evaluate(source);
    QString out = host.output;
    if (r.type == ESCompletion::Throw)
        out += completionText(c, r) + QLatin1Char('\n');
    delete c;
    return out;
}

QString runEngine(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<timeout>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList corpusFiles()
{
    QDir dir(QStringLiteral(KESTRUN_TEST_DATA_DIR));
    return dir.entryList({QStringLiteral("*.js")}, QDir::Files, QDir::Name);
}

class ScriptCorpus : public ::testing::TestWithParam<QString>
{
};

TEST_P(ScriptCorpus, PrintsExpectedOutput)
{
    const QString base = QStringLiteral(KESTRUN_TEST_DATA_DIR "/") + GetParam();
    const QString source = readText(base);
    ASSERT_FALSE(source.isEmpty());
    const QString expected = readText(base.left(base.size() - 3) + QStringLiteral(".out"));
    EXPECT_EQ(runOurs(source).toStdString(), expected.toStdString());

    if (!source.startsWith(QStringLiteral("// compare:")))
        return;
    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (duk.isEmpty() || node.isEmpty())
        KESTRUN_MISSING_TOOL() << (duk.isEmpty() ? "duk" : "node") << " is not installed: not compared";
    EXPECT_EQ(runEngine(duk, {base}).toStdString(), expected.toStdString()) << "duk disagrees";
    {
        QTemporaryDir tmp;
        const QString shimmed = tmp.filePath(QStringLiteral("script.js"));
        QFile f(shimmed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("var print = function () { var s = []; for (var i = 0; i < arguments.length; i++) "
                "s.push(String(arguments[i])); console.log(s.join(' ')); };\n");
        f.write(source.toUtf8());
        f.close();
        EXPECT_EQ(runEngine(node, {shimmed}).toStdString(), expected.toStdString()) << "node disagrees";
    }
}

// Collecting after every allocating instruction must not change what any script prints; under the
// sanitizers this also finds any object freed while something can still reach it.
TEST_P(ScriptCorpus, PrintsTheSameWhenCollectingConstantly)
{
    const QString base = QStringLiteral(KESTRUN_TEST_DATA_DIR "/") + GetParam();
    const QString source = readText(base);
    const QString expected = readText(base.left(base.size() - 3) + QStringLiteral(".out"));
    EXPECT_EQ(runOurs(source, 1).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, ScriptCorpus, ::testing::ValuesIn([] { const QStringList l = corpusFiles(); return std::vector<QString>(l.begin(), l.end()); }()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             QString name = info.param;
                             name.chop(3);
                             return name.toStdString();
                         });

} // namespace
