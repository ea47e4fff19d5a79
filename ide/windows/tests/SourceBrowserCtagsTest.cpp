// The source navigator's parser against universal-ctags on the constructs it handles, with the
// differences listed; every C++ library header and damaged texts parse without a crash or hang;
// a refresh parses again only the files touched since.

#include "ide/windows/tests/SourceBrowserDump.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "ide/windows/toolcore/SourceBrowserUpdate.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tools/testsupport/MissingTool.h"

namespace {

using Tags = QSet<QString>;

QString tag(const QString &kind, const QString &name, QString scope, int line)
{
    return QStringLiteral("%1 %2 [%3] %4").arg(kind, name, scope.replace(QLatin1Char('.'), QLatin1String("::"))).arg(line);
}

// The model as ctags names it: a method gives a prototype where it is declared and a function
// where it is defined; variables of classes and structures are members.
void collect(const SourceBrowserContainer &scope, bool record, Tags &tags)
{
    // The model counts lines from 0 and ctags from 1, hence the + 1 on each line taken from it
    // here.
    for (const SourceBrowserContainer *space : scope.namespaces()) {
        tags << tag(QStringLiteral("namespace"), space->name, space->scope, space->declarationStart + 1);
        // `record` speaks for the variables directly in the scope passed, so each recursion sets
        // it anew: false below a namespace, true below a class or structure, whatever the caller
        // was given.
        collect(*space, false, tags);
    }
    // A class inside a namespace or another class is listed at the root as well as in its scope,
    // so the walk meets it twice. Both visits build equal tags, and the set folds them into one.
    for (const SourceBrowserContainer *cls : scope.classes()) {
        tags << tag(QStringLiteral("class"), cls->name, cls->scope, cls->declarationStart + 1);
        collect(*cls, true, tags);
    }
    for (const SourceBrowserContainer *structure : scope.structures()) {
        tags << tag(QStringLiteral("struct"), structure->name, structure->scope, structure->declarationStart + 1);
        collect(*structure, true, tags);
    }
    // The two tests are independent, because one entry can hold both halves. In the corpus
    // `Circle::area` gives "prototype area [Circle] 37" and "function area [Circle] 40", while
    // `Shape::get`, written with its body inside the class, gives just a function.
    for (const SourceBrowserMethod *m : scope.methods()) {
        if (m->hasDeclaration())
            tags << tag(QStringLiteral("prototype"), m->name, m->scope, m->declarationStart + 1);
        if (m->hasDefinition())
            tags << tag(QStringLiteral("function"), m->name, m->scope, m->definitionStart + 1);
    }
    for (const SourceBrowserVariable *v : scope.variables())
        tags << tag(record ? QStringLiteral("member") : QStringLiteral("variable"), v->name, v->scope,
                    v->declarationStart + 1);
}

class SourceBrowserCtagsTest : public ::testing::Test
{
protected:
    // Runs before each test of this fixture. The robustness and refresh tests are plain TESTs
    // outside it, so they do not depend on ctags being installed.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ctags")).isEmpty())
            KESTRUN_MISSING_TOOL() << "ctags is not installed";
    }

    // The caller's name is kept because its extension tells ctags which language to read. The file
    // is closed, and so flushed, when `file` goes out of scope; ctags is a separate process and
    // must find the whole text on disk.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // Each call parses into a model of its own, so one text cannot add tags to the next. EXPECT is
    // used rather than ASSERT because a fatal assertion needs a function returning void.
    static Tags ours(const QString &path)
    {
        SourceBrowserContainer root;
        SourceBrowserParser parser(&root, nullptr);
        EXPECT_TRUE(parser.parseFile(path));
        Tags tags;
        collect(root, false, tags);
        return tags;
    }

    // What ctags tags of the kinds the navigator knows.
    static Tags ctags(const QString &path)
    {
        // Prototypes are not among the kinds ctags tags by default, so they are switched on for C
        // and for C++, whichever of the two it picks for a header. The added line field feeds the
        // "line" value read below.
        QProcess run;
        run.start(QStringLiteral("ctags"), {QStringLiteral("--output-format=json"), QStringLiteral("--fields=+nS"),
                                            QStringLiteral("--kinds-c++=+p"), QStringLiteral("--kinds-c=+p"),
                                            QStringLiteral("-o"), QStringLiteral("-"), path});
        EXPECT_TRUE(run.waitForFinished(30000));
        // Kinds outside this set are dropped before comparing. That is why the typedef name, the
        // enumeration and its enumerator do not show up in the ctags column of `TheDifferences`.
        static const QSet<QString> kinds{"class", "struct", "namespace", "function", "prototype", "variable", "member"};
        Tags tags;
        // The output holds one JSON object a line. The empty piece after the last newline parses
        // to an empty object, whose kind is the empty string, and the filter below drops it.
        for (const QByteArray &line : run.readAllStandardOutput().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            const QString name = o.value(QLatin1String("name")).toString();
            // ctags makes up names beginning with __anon for unnamed scopes. They have no
            // counterpart in the model, so they are left out.
            if (!kinds.contains(o.value(QLatin1String("kind")).toString()) || name.startsWith(QLatin1String("__anon")))
                continue;
            // At file level ctags gives no scope, which reads as an empty string and matches the
            // model's empty scope.
            tags << tag(o.value(QLatin1String("kind")).toString(), name, o.value(QLatin1String("scope")).toString(),
                        o.value(QLatin1String("line")).toInt());
        }
        return tags;
    }

    // googletest builds a new fixture object for each test, so each one starts with an empty
    // folder that is deleted with it.
    QTemporaryDir m_dir;
};

QStringList sorted(const Tags &tags)
{
    QStringList list(tags.begin(), tags.end());
    list.sort();
    return list;
}

const char corpus[] = R"(/* globals */
int counter;
const char *title = "x";
double values[4];
static int hidden;
extern int elsewhere;
int a, *b, c[2];
void declared(int x, char *s);
int defined(int x) {
    return x;
}
struct Point {
    int x;
    int y;
};
namespace Geometry {
class Shape {
public:
    Shape();
    virtual double area() const;
    void move(int dx, int dy);
    int get() const { return origin; }
protected:
    int origin;
private:
    char *name;
};
struct Size { int w; };
int count;
namespace Inner {
int depth;
void nested(void);
}
}
class Circle : public Geometry::Shape {
public:
    double area() const;
    double radius;
};
double Circle::area() const {
    return radius;
}
template <class T> class Box {
public:
    void put(T value);
    T held;
};
template <class T> void Box<T>::put(T value) {
    held = value;
}
)";

} // namespace

TEST_F(SourceBrowserCtagsTest, NamesKindsScopesAndLinesAgreeWithCtags)
{
    // The same text goes through as a source and as a header, as the extension could change how
    // either tool reads it.
    for (const char *name : {"corpus.cpp", "corpus.h"}) {
        SCOPED_TRACE(name);
        const QString path = write(QString::fromLatin1(name), corpus);
        const Tags expected = ctags(path);
        // Guards the comparison itself: a ctags run that printed little or nothing would otherwise
        // be a poor yardstick.
        EXPECT_GE(expected.size(), 30);
        EXPECT_EQ(sorted(ours(path)), sorted(expected));
    }
}

TEST_F(SourceBrowserCtagsTest, TheDifferences)
{
    // Both columns are checked, so a change in either tool's reading fails the case, even one that
    // brings the two into agreement. The lists may be written in any order; they are sorted before
    // the comparison.
    struct Difference
    {
        const char *source;
        QStringList ours;
        QStringList ctags;
    } differences[] = {
        // a typedef names the structure, not its tag (its members took the tag as their scope)
        {"typedef struct tag { int x; } Name;", {"member x [tag] 1", "struct Name [] 1"},
         {"member x [tag] 1", "struct tag [] 1"}},
        // enumerations are skipped with the variables they declare
        {"enum Color { Red } paint;", {}, {"variable paint [] 1"}},
        // a function pointer variable reads as a function named after its return type
        {"void (*handler)(int);", {"prototype void [] 1"}, {"variable handler [] 1"}},
        // exception specifications other than throw() are not known
        {"void f() noexcept {}", {"prototype f [] 1"}, {"function f [] 1"}},
        // an initialiser ends a declaration of several variables
        {"int x = 1, y = 2;", {"variable x [] 1"}, {"variable x [] 1", "variable y [] 1"}},
        // operators are named by their symbol
        {"struct V { bool operator==(const V &o) const; };", {"prototype == [V] 1", "struct V [] 1"},
         {"prototype operator == [V] 1", "struct V [] 1"}},
        // a method of a nested class defined outside it is not found (its class is named by its own name)
        {"class A { class B { void f(); }; };\nvoid A::B::f() {}",
         {"class A [] 1", "class B [A] 1", "prototype f [A::B] 1"},
         {"class A [] 1", "class B [A] 1", "prototype f [A::B] 1", "function f [A::B] 2"}},
    };
    int n = 0;
    for (const Difference &d : differences) {
        SCOPED_TRACE(d.source);
        const QString path = write(QStringLiteral("difference%1.cpp").arg(++n), d.source);
        QStringList ourTags = d.ours;
        ourTags.sort();
        QStringList theirTags = d.ctags;
        theirTags.sort();
        EXPECT_EQ(sorted(ours(path)), ourTags);
        EXPECT_EQ(sorted(ctags(path)), theirTags);
    }
}

TEST(SourceBrowserRobustness, LibraryHeadersAndDamagedTextsParseToTheirEnd)
{
    // Each header into a model of its own, as the code editor parses a file it shows.
    int files = 0;
    // More than half the headers must yield a namespace. A parser that gave up near the top of
    // each file would still return true and close its log group, and this count is what would show
    // it.
    int withNamespaces = 0;
    QDirIterator it(QStringLiteral("/usr/include/c++"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        SourceBrowserContainer model;
        RecordingSourceBrowserLog log;
        SourceBrowserParser parser(&model, &log);
        EXPECT_TRUE(parser.parseFile(it.next()));
        // One entry for the group's beginning and one for its end: a file that parsed must have
        // closed the group it opened.
        EXPECT_EQ(log.groups.size(), 2);
        withNamespaces += !model.namespaces().isEmpty();
        ++files;
    }
    EXPECT_GT(files, 100);
    EXPECT_GT(withNamespaces, files / 2);

    // One parser and one model take all the damaged texts in turn, so whatever state a text leaves
    // behind is met by the next.
    SourceBrowserContainer root;
    SourceBrowserParser parser(&root, nullptr);

    // Unbalanced and deeply nested braces, and random bytes, biased and not.
    QStringList texts{QString(100000, QLatin1Char('{')), QString(100000, QLatin1Char('}')),
                      QStringLiteral("class A { ").repeated(20000), QStringLiteral("namespace n { ").repeated(20000),
                      QStringLiteral("typedef struct { ").repeated(20000), QStringLiteral("void f(").repeated(20000),
                      QStringLiteral("int (*(*(*").repeated(20000)};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(35);
    const QStringList pieces{"class", "struct", "namespace", "typedef", "union", "enum", "virtual", "operator",
                             "template", "extern", "\"C\"", "const", "throw", "public", ":", "::", "{", "}", "(",
                             ")", "[", "]", "<", ">", ",", ";", "=", "*", "&", "~", "x", "y", "int", "void",
                             "1", "/*", "*/", "//", "\n", "#", "\\", "'", "\""};
    for (int round = 0; round < 40; ++round) {
        QString text;
        // Whole tokens in random order get past the scanner and into the parser's rules, where
        // random bytes mostly exercise the scanner.
        for (int i = 0; i < 4000; ++i)
            text += pieces[random.bounded(int(pieces.size()))] + QLatin1Char(' ');
        texts << text;
        QByteArray bytes(16384, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        texts << QString::fromLatin1(bytes);
    }
    // Nothing is compared here; coming back from each call is the check.
    for (const QString &text : texts)
        parser.parse(text, QStringLiteral("damaged.cpp"));
    parser.parse(QString(), QStringLiteral("damaged.cpp")); // and forgets what the last one gave
    for (const SourceBrowserVariable *v : root.variables())
        EXPECT_NE(v->declarationFile, QStringLiteral("damaged.cpp"));
}

TEST(SourceBrowserUpdateTest, ARefreshParsesOnlyTouchedFilesAndForgetsRemovedOnes)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const char *text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    };
    // The list covers the choice by extension: .h and the upper-case .CPP are parsed, .hpp and
    // .txt are passed over.
    const QString header = write("shape.h", "class Shape { public: void draw(); };");
    const QString source = write("Main.CPP", "void Shape::draw() {}\nint total;");
    const QString other = write("other.hpp", "int skipped;");
    const QString text = write("notes.txt", "int notes;");
    const QDateTime written = QDateTime::currentDateTime();
    while (QDateTime::currentDateTime() <= written) { // parses come after the writes on the clock
    }

    SourceBrowserContainer root;
    RecordingSourceBrowserLog log;
    SourceBrowserParser parser(&root, &log);
    SourceBrowserUpdate update(&root, &parser, &log);
    // The header is given after the source and twice, yet comes back first and once. Headers must
    // go first, because `Shape::draw` can only be attached to a class already in the model.
    EXPECT_EQ(update.refresh({source, header, other, text, header}), (QStringList{header, source}));
    EXPECT_EQ(log.groups, (QStringList{"[Parsing header files", "[Parsing shape.h", "]", "]", "[Parsing source files",
                                       "[Parsing Main.CPP", "]", "]", "Parse complete"}));
    // An empty list also proves the order: read first, Main.CPP would have logged that class Shape
    // was not found.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    EXPECT_NE(root.findVariable(QStringLiteral("total")), nullptr);
    EXPECT_EQ(root.findVariable(QStringLiteral("skipped")), nullptr);

    EXPECT_TRUE(update.refresh({source, header}).isEmpty());

    // A header touched since keeps its class for the sources' definitions, read again.
    QFile touched(header);
    // ReadWrite keeps the contents, where WriteOnly would empty the file. The new time is set
    // explicitly, as the text itself does not change.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    const QDateTime touchTime = QDateTime::currentDateTime();
    ASSERT_TRUE(touched.setFileTime(touchTime, QFileDevice::FileModificationTime));
    touched.close();
    while (QDateTime::currentDateTime() <= touchTime) {
    }
    // Just the header is reported as parsed, although `draw` must still have its definition from
    // Main.CPP afterwards.
    EXPECT_EQ(update.refresh({source, header}), QStringList{header});
    ASSERT_NE(root.findClass(QStringLiteral("Shape")), nullptr);
    EXPECT_TRUE(root.findClass(QStringLiteral("Shape"))->findMethods(QStringLiteral("draw")).front()->hasDefinition());
    EXPECT_NE(root.findVariable(QStringLiteral("total")), nullptr);

    // A file missing from the list counts as removed: its entries leave the model and its parse
    // time is dropped, though it still exists on disk.
    EXPECT_TRUE(update.refresh({header}).isEmpty());
    EXPECT_EQ(root.findVariable(QStringLiteral("total")), nullptr);
    EXPECT_EQ(update.parseTimes().keys(), QStringList{header});
}
