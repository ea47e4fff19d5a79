#pragma once

// A tree to search: C sources and headers in nested folders, texts, files without an extension, a
// hidden file, a 5,000-character line, CRLF line ends, UTF-8 and Latin-1 texts, a binary file, a
// file its owner may not read, and symbolic links (one of them a loop). grep gives the lines
// LC_ALL=C grep -rn finds in it.

#include "ui/settings/tests/SettingsFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>

// (path relative to the tree, line counted from 1)
using MatchSet = std::set<std::pair<QString, qint64>>;

class SearchTreeFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        ASSERT_TRUE(m_tree.isValid());
        write("main.c", "#include \"defs.h\"\n"
                        "  #include <stdio.h>\n"
                        "int count = 0;\n"
                        "int counter;\n"
                        "int _count;\n"
                        "/* a count; another count */\n"
                        "int COUNT_MAX = COUNT;\n"
                        "void f(void) { count++; count2 = a.b; }\n"
                        "static int Count(x) { return (x); }\n");
        write("include/defs.h", "#ifndef DEFS_H\n#define DEFS_H\nextern int count;\n#define COUNT 3\n#endif\n");
        write("include/deeper/more/leaf.h", "/* count */ int leaf_count_1;\n\nint needle;\n");
        write("README", "Count the lines.\nNeedle in a haystack.\n");
        write("Makefile", "all:\n\tcc -o count main.c\n");
        write(".hidden", "count hidden\n");
        write("notes/todo.txt", "recount\nrecounting (x) later\nCount down\n");
        write("notes/utf8.txt", "un caf\xc3\xa9 cr\xc3\xa8me\ncount \xe2\x82\xac 3\n");
        write("notes/latin1.txt", "un caf\xe9 noir\ncount\n");
        write("crlf.txt", "first line\r\nline ends windows\r\ncount here\r\n");
        QByteArray longLine(4988, 'y');
        write("long.txt", "short\ncount\n" + longLine + " tail marker\nlast count");
        write("blob.bin", QByteArray("\x7f" "ELF\0\0count\n", 12) + QByteArray(100, '\0') + "count\n");
        write("secret.txt", "count secret\n");
        QFile::setPermissions(path("secret.txt"), QFileDevice::Permissions());
        QFile::link(path("main.c"), path("linked.c"));
        QFile::link(root(), path("include/loop"));
    }

    void TearDown() override
    {
        QFile::setPermissions(path("secret.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SettingsFixture::TearDown();
    }

    QString root() const { return m_tree.path(); }
    QString path(const char *name) const { return m_tree.filePath(QString::fromLatin1(name)); }

    void write(const char *name, const QByteArray &bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // LC_ALL=C grep with the arguments, run in the tree (the arguments end with ".").
    MatchSet grep(const QStringList &arguments) const { return grep(QList<QStringList>{arguments}).front(); }

    // Several grep runs in one shell, which saves a process start per run.
    QList<MatchSet> grep(const QList<QStringList> &runs) const
    {
        QString script;
        auto quote = [](QString a) { return QLatin1Char('\'') + a.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\''); };
        for (const QStringList &arguments : runs) {
            script += QStringLiteral("grep");
            for (const QString &a : arguments)
                script += QLatin1Char(' ') + quote(a);
            script += QStringLiteral("; echo '@@end'\n");
        }
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(root());
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        EXPECT_TRUE(shell.waitForFinished(60000));
        QList<MatchSet> results{MatchSet()};
        for (const QByteArray &line : shell.readAllStandardOutput().split('\n')) {
            if (line == "@@end") {
                results.append(MatchSet());
                continue;
            }
            const int a = line.indexOf(':');
            const int b = a < 0 ? -1 : line.indexOf(':', a + 1);
            if (b < 0)
                continue;
            QString file = QString::fromLocal8Bit(line.left(a));
            if (file.startsWith(QLatin1String("./")))
                file = file.mid(2);
            results.last().insert({file, line.mid(a + 1, b - a - 1).toLongLong()});
        }
        results.removeLast();
        return results;
    }

private:
    QTemporaryDir m_tree;
};

inline void PrintTo(const std::pair<QString, qint64> &m, std::ostream *os)
{
    *os << m.first.toStdString() << ":" << m.second;
}
