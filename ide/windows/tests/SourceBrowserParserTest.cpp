// The source navigator's token scanner, symbol model and declaration parser on small texts.

#include "ide/windows/tests/SourceBrowserDump.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserLexer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lexer = SourceBrowserLexer;

// "code:text@line" for every token up to the end.
QStringList scan(const char *text)
{
    // `text` and `line` describe the token last taken, so they are read before the loop's step
    // takes the next. The limit of 1000 tokens turns a scanner that never reaches End into a
    // failed comparison instead of a hang.
    Lexer lexer(text);
    QStringList tokens;
    for (int code = lexer.nextToken(), n = 0; code != Lexer::End && n < 1000; code = lexer.nextToken(), ++n)
        tokens << QStringLiteral("%1:%2@%3").arg(code).arg(lexer.text()).arg(lexer.line());
    return tokens;
}

// A text and the tokens expected from it, written as `scan` formats them.
struct ScanCase
{
    const char *text;
    QStringList tokens;
};

} // namespace

TEST(SourceBrowserLexerTest, TokensTextsAndLines)
{
    const ScanCase cases[] = {
        {"#include <a.h>\n  #include \"b.h\"\nint x;", {"276:int@3", "276:x@3", "59:;@3"}},
        {"#define M(a) \\\n  (a) + \\\n  1\nint y;", {"276:int@4", "276:y@4", "59:;@4"}},
        {"a::b a:b", {"276:a@1", "277:::@1", "276:b@1", "276:a@1", "58::@1", "276:b@1"}},
        {"signals: inline void f", {"258:signals@1", "58::@1", "276:void@1", "276:f@1"}},
        {"Q_OBJECT slots __toplevel __interrupt2 __monitor __zml_interrupt",
         {"274:__toplevel@1", "276:__interrupt2@1", "274:__monitor@1", "274:__zml_interrupt@1"}},
        {"\"a\\\"b\" 'c' L'd' L\"e\"", {"279:\"a\\\"b\"@1", "278:'c'@1", "278:L'd'@1", "279:L\"e\"@1"}},
        {"\"one\"\n  \"two\" x", {"279:\"one\"\n  \"two\"@1", "276:x@2"}},
        {"0x1F 10UL 1e10 1.5 ...", {"278:0x1F@1", "278:10UL@1", "278:1e10@1", "278:1@1", "46:.@1", "278:5@1",
                                   "275:...@1"}},
        {"a // b c\n/* d\n e\n f */ g", {"276:a@1", "276:g@4"}},
        {"x $ @ ` % | # \\ \x01 \xe9 y", {"276:x@1", "276:y@1"}},
        {"class extern public protected private const volatile union static virtual enum typedef friend struct "
         "operator template throw namespace",
         {"256:class@1", "257:extern@1", "258:public@1", "259:protected@1", "260:private@1", "261:const@1",
          "262:volatile@1", "263:union@1", "264:static@1", "265:virtual@1", "266:enum@1", "267:typedef@1",
          "268:friend@1", "269:struct@1", "270:operator@1", "271:template@1", "272:throw@1", "273:namespace@1"}},
        {"'\\x'\n'\\101' '\\n' x", {"278:'\\x'@1", "278:'\\101'@2", "278:'\\n'@2", "276:x@2"}},
        {"\"open\nnext", {"279:\"open@1", "276:next@2"}},
        {"a\rb", {"276:a@1", "276:b@2"}},
        {"\"end", {"279:\"end@1"}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan(c.text), c.tokens);
    }
}

TEST(SourceBrowserLexerTest, BlockCommentsAreKeptWithTheirFirstLine)
{
    Lexer lexer("int a;\n/* first\n   second\n   third */ int b; // not kept\nint c;");
    EXPECT_EQ(lexer.commentLine(), -1);
    // Stops at `b`, ahead of the line comment, so that the checks after the next loop can show the
    // line comment changed nothing.
    while (lexer.text() != QLatin1String("b"))
        lexer.nextToken();
    EXPECT_EQ(lexer.line(), 4);
    EXPECT_EQ(lexer.commentLine(), 2);
    EXPECT_EQ(lexer.commentText(), QStringLiteral(" first\n   second\n   third "));
    while (lexer.nextToken() != Lexer::End) {
    }
    EXPECT_EQ(lexer.commentLine(), 2); // line comments replace nothing
    // An unclosed comment runs to the end of the text and is still kept, trailing newlines
    // included. Asking again after End gives End once more.
    Lexer open("x /* never closed\n\n");
    EXPECT_EQ(open.nextToken(), Lexer::Identifier);
    EXPECT_EQ(open.nextToken(), Lexer::End);
    EXPECT_EQ(open.commentText(), QStringLiteral(" never closed\n\n"));
    EXPECT_EQ(open.nextToken(), Lexer::End);
}

// ---- the model

TEST(SourceBrowserModelTest, ArgumentTexts)
{
    // `position` is the index in the type text where the name belongs, and -1 puts it at the end.
    // In "void ( * )(int )" index 9 is the first closing bracket, so `h` goes before it and the
    // blank after the star is dropped: "void ( *h)(int )". After a word the blank stays or is
    // added, as in "int a[]" and "int x". An index beyond the type, 9 for "int", acts like the
    // end.
    struct Case
    {
        const char *type;
        int position;
        const char *name;
        const char *text;
    } cases[] = {
        {"char *", -1, "p", "char *p"},  {"int", -1, "x", "int x"},     {"int []", 4, "a", "int a[]"},
        {"char *", -1, "", "char *"},    {"void *", -1, "", "void *"},  {"int &", -1, "r", "int &r"},
        {"void ( * )(int )", 9, "h", "void ( *h)(int )"}, {"int", 9, "n", "int n"},
    };
    for (const Case &c : cases) {
        SourceBrowserArgument argument;
        argument.setType(QString::fromLatin1(c.type));
        argument.setNamePosition(c.position);
        argument.setName(QString::fromLatin1(c.name));
        EXPECT_EQ(argument.text(), QString::fromLatin1(c.text)) << c.type << " " << c.name;
    }
}

namespace {

// Makes a method that is declared in `file` and has no definition. Each argument is called `p`, so
// one of type int reads "send(int p)", the form the signature lookups use. The caller gets a bare
// pointer and is expected to hand it to a container, which then owns it.
SourceBrowserMethod *method(const char *name, QStringList types = {}, const char *file = "a.c")
{
    auto *m = new SourceBrowserMethod;
    m->name = QString::fromLatin1(name);
    for (const QString &type : types) {
        auto argument = std::make_unique<SourceBrowserArgument>();
        argument->setType(type);
        argument->setName(QStringLiteral("p"));
        m->addArgument(std::move(argument));
    }
    m->declarationFile = QString::fromLatin1(file);
    m->declarationStart = 1;
    return m;
}

// The result belongs to the caller until a container takes it; a test that adds it to none must
// hold it itself.
SourceBrowserVariable *variable(const char *name, const char *file)
{
    auto *v = new SourceBrowserVariable;
    v->name = QString::fromLatin1(name);
    v->declarationFile = QString::fromLatin1(file);
    return v;
}

} // namespace

TEST(SourceBrowserModelTest, MethodsByOrderNameAndSignature)
{
    SourceBrowserContainer root;
    // `first` and `second` have the same signature on purpose, to show which of two equals each
    // lookup prefers.
    SourceBrowserMethod *first = method("send", {"int"});
    SourceBrowserMethod *second = method("send", {"int"});
    SourceBrowserMethod *overload = method("send", {"char *"});
    root.addObject(first);
    root.addObject(overload);
    root.addObject(second);
    // Methods keep the order in which they were added; the two equal ones are not drawn together.
    EXPECT_EQ(root.methods(), (QList<SourceBrowserMethod *>{first, overload, second}));
    EXPECT_EQ(root.findMethods(QStringLiteral("send")), (QList<SourceBrowserMethod *>{first, overload, second}));
    // Of two methods with one signature the lookup by text gives the one added last, while
    // `findEqualMethod` gives the earliest, even when asked with the later one.
    EXPECT_EQ(root.findMethodBySignature(QStringLiteral("send(int p)")), second);
    EXPECT_EQ(root.findEqualMethod(second), first);
    // Removing the later method brings the earlier one back for the same signature. `second` must
    // not be used after this.
    root.removeMethod(second);
    EXPECT_EQ(root.findMethodBySignature(QStringLiteral("send(int p)")), first);
    EXPECT_TRUE(root.findMethods(QStringLiteral("nothing")).isEmpty());

    // a method equals a variable of its name from the variable's side only
    std::unique_ptr<SourceBrowserVariable> v(variable("send", "a.c"));
    EXPECT_TRUE(v->equals(first));
    EXPECT_FALSE(first->equals(v.get()));
    EXPECT_FALSE(first->equals(overload));
}

TEST(SourceBrowserModelTest, RemovingAFileTakesOnlyWhatItGave)
{
    SourceBrowserContainer root;
    // Two files may each give a variable of the same name; both stay in the model, told apart by
    // their file.
    SourceBrowserVariable *fromA = variable("count", "a.c");
    SourceBrowserVariable *fromB = variable("count", "b.c");
    root.addObject(fromA);
    root.addObject(fromB);
    SourceBrowserMethod *split = method("f", {}, "a.h"); // declared in a.h, defined in b.c
    split->definitionFile = QStringLiteral("b.c");
    split->definitionStart = 7;
    root.addObject(split);
    // Declaration and definition share one file here, so removing b.c takes both halves, and with
    // them the method. `both` is not touched after that.
    SourceBrowserMethod *both = method("g", {}, "b.c");
    both->definitionFile = QStringLiteral("b.c");
    root.addObject(both);

    root.removeFile(QStringLiteral("a.c"));
    EXPECT_EQ(root.findVariable(QStringLiteral("count")), fromB);
    EXPECT_EQ(root.variables().size(), 1);

    // `split` loses just the half that b.c gave: its definition line returns to -1 and its
    // declaration in a.h stays.
    root.removeFile(QStringLiteral("b.c"));
    EXPECT_EQ(root.variables().size(), 0);
    EXPECT_EQ(root.methods(), QList<SourceBrowserMethod *>{split}); // g went with its only file
    EXPECT_FALSE(split->hasDefinition());
    EXPECT_EQ(split->definitionStart, -1);
    EXPECT_EQ(split->declarationFile, QStringLiteral("a.h"));

    // The reverse case: with a definition set again, removing the declaring file must leave the
    // method in place.
    split->definitionFile = QStringLiteral("b.c");
    root.removeFile(QStringLiteral("a.h"));
    // Fatal on failure, because the lines below read through `split`, which would dangle if the
    // model had dropped it.
    ASSERT_EQ(root.methods(), QList<SourceBrowserMethod *>{split});
    EXPECT_FALSE(split->hasDeclaration());
    EXPECT_EQ(split->declarationStart, -1);
}

TEST(SourceBrowserModelTest, SharedClassesLiveWhileAScopeHoldsThem)
{
    SourceBrowserContainer root;
    auto *space = new SourceBrowserContainer(SourceBrowserObject::NamespaceKind);
    space->name = QStringLiteral("N");
    space->declarationFile = QStringLiteral("n.h");
    root.addObject(space);
    auto *cls = new SourceBrowserContainer(SourceBrowserObject::ClassKind);
    cls->name = QStringLiteral("A");
    cls->declarationFile = QStringLiteral("a.h");
    // The class is put into both scopes, as the parser's results list a nested class at the root
    // too. Its scope name is the namespace's, the later of the two.
    root.addObject(cls);
    space->addObject(cls);
    EXPECT_EQ(cls->scope, QStringLiteral("N"));
    // Removing the file at the root takes the class from the root's list alone. The pointer
    // compared next is still valid because the namespace holds the class as well.
    root.removeFile(QStringLiteral("a.h"));
    EXPECT_FALSE(root.hasClass(QStringLiteral("A")));
    EXPECT_EQ(space->findClass(QStringLiteral("A")), cls); // still held by the namespace
    root.removeFile(QStringLiteral("n.h"));                  // the namespace goes, and the class with it
    EXPECT_TRUE(root.namespaces().isEmpty());

    // 42 is not a kind the container keeps, so the object must turn up in no list.
    root.addObject(new SourceBrowserObject(42)); // refused with a debug message
    EXPECT_TRUE(root.variables().isEmpty() && root.methods().isEmpty());
}

// ---- the parser

namespace {

// A text and the model it should leave; an empty list means that nothing is kept.
struct ParseCase
{
    const char *source;
    QStringList model; // dumpModel's lines
};

} // namespace

TEST(SourceBrowserParserTest, DeclarationsGiveTheirEntries)
{
    // Lines count from 0 and -1 marks a missing half: "d-1 D0" is defined on the first line and
    // never declared, "d0 D1" is both in one entry. Access is 0 outside a record, 1 after
    // `public:`, 2 after `protected:` and 4 in a class without a label. "@4" is where the name
    // starts after "int ". Several names in one declaration come out last first and without a
    // position. A class in a namespace or in another class is listed twice, in its scope and again
    // at the root.
    const ParseCase cases[] = {
        {"int a, *b, d[3];", {"v d 'int []' a0 d0", "v b 'int *' a0 d0", "v a 'int' a0 d0"}},
        {"int count;\nconst char *name = 0;\nint table[10];",
         {"v count 'int'@4 a0 d0", "v name 'const char *'@13 a0 d1", "v table 'int []'@4 a0 d2"}},
        {"void f(void);", {"m f() 'void' a0 d0 D-1"}},
        {"void f(int x = 5, char *s) {}", {"m f(int x, char *s) 'void' a0 d-1 D0"}},
        {"void f(int x = g(1, 2), int y);", {"m f(int x, int y) 'void' a0 d0 D-1"}},
        {"void h() throw() { int y = 1; }", {"m h() 'void' a0 d-1 D0"}},
        {"void f(void (*handler)(int));\nvoid g(void (*h)(int)) {\n}",
         {"m f(void ( *handler)(int )) 'void' a0 d0 D-1", "m g(void ( *h)(int )) 'void' a0 d-1 D1"}},
        {"int f(int);\nint f(int n) {\n  return n;\n}", {"m f(int n) 'int' a0 d0 D1"}},
        {"enum E { A } e;\nunion U { int i; } u;\nextern int x;\ntypedef int T;", {}},
        {"extern void f(void);", {"m f() '' a0 d0 D-1"}},
        {"extern \"C\" {\nint c_only;\n}", {"v c_only 'int'@4 a0 d1"}},
        {"struct S { int x; };", {"s S d0", "  v x 'int'@4 a4 d0"}},
        // a function returning a structure is a function; a variable of structure type is not kept
        {"struct point make(int x)\n{\n}\nstruct tm t;", {"m make(int x) 'struct point' a0 d-1 D0"}},
        {"typedef struct tag { int x; } Name;", {"s Name d0", "  v x 'int'@4 a1 d0"}},
        {"typedef struct { union { int a; } u; int b; } S;", {"s S d0", "  v b 'int'@4 a1 d0"}},
        {"class D : public B, C<int>, virtual E, protected F {};",
         {"c D bases B:258 C<int>:260 F:259 d0"}},
        {"class A {\npublic:\n  bool operator==(const A &o) const;\n  void *operator new(unsigned n);\n"
         "  int operator()(int);\nprotected:\n  int m;\n};",
         {"c A d0", "  m ==(const A &o) 'bool' a1 d2 D-1", "  m new(unsigned n) 'void *' a1 d3 D-1",
          "  m ()(int) 'int' a1 d4 D-1", "  v m 'int'@4 a2 d6"}},
        {"class X {\n  X();\n  virtual ~X();\n  virtual void run() = 0;\n};",
         {"c X d0", "  m X() '~' a4 d2 D-1", "  m run() 'void' a4 d3 D-1"}},
        {"namespace N {\nclass A { int v; };\n}\nnamespace N { int w; }",
         {"n N d0", "  c A d1", "    v v 'int'@4 a4 d1", "  v w 'int'@4 a0 d3", "c A d1",
          "  v v 'int'@4 a4 d1"}},
        {"namespace { int hidden; }", {"n (util.cpp) d0", "  v hidden 'int'@4 a0 d0"}},
        {"namespace fs = std::filesystem;\nint after;", {"v after 'int'@4 a0 d1"}},
        {"class Outer { class Inner { int i; }; };",
         {"c Outer d0", "  c Inner d0", "    v i 'int'@4 a4 d0", "c Inner d0", "  v i 'int'@4 a4 d0"}},
        {"template<class T> class Box { T value; };", {"c Box d0", "  v value 'T'@2 a4 d0"}},
        {"int x", {}},
        {"void f(int a", {}},
        {"class A { virtual (int x); };\nA::(int) {}", {"c A d0"}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.source);
        SourceBrowserContainer root;
        SourceBrowserParser parser(&root, nullptr);
        // The text is given directly, so the path need not exist on disk. Its file name still
        // matters: the unnamed namespace is entered as "(util.cpp)".
        parser.parse(QString::fromLatin1(c.source), QStringLiteral("/src/util.cpp"));
        EXPECT_EQ(dumpModel(root), c.model);
    }
}

namespace {

// Source files in a folder of their own, parsed from disk with a log.
class SourceFiles
{
public:
    // Returns the full path, which is what the model stores as an entry's file; the recording log
    // shortens it to the file name. The text is on disk once `file` is destroyed at the end.
    QString write(const QString &name, const QString &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toLatin1());
        return path;
    }

private:
    // Deleted together with this object, so a `SourceFiles` has to outlive the parsing of its
    // files.
    QTemporaryDir m_dir;
};

} // namespace

TEST(SourceBrowserParserTest, DefinitionsOutsideTheClassCompleteItsMethods)
{
    SourceFiles files;
    const QString header = files.write(QStringLiteral("a.h"), QStringLiteral("class A {\npublic:\n  void g();\n  int k(int n) const;\n};"));
    const QString source = files.write(QStringLiteral("a.cpp"),
                                       QStringLiteral("void A::g() {\n}\n\nint A::k(int n) const { return n; }\n"
                                                      "void A::h() {}\nvoid B::x() {}\nint A::count = 0;"));
    SourceBrowserContainer root;
    RecordingSourceBrowserLog log;
    SourceBrowserParser parser(&root, &log);
    // The header goes first, as a definition written outside its class is matched against the
    // classes already in the model.
    ASSERT_TRUE(parser.parseFile(header));
    ASSERT_TRUE(parser.parseFile(source));
    EXPECT_EQ(dumpModel(root), (QStringList{"c A d0", "  m g() 'void' a1 d2 D0", "  m k(int n) 'int' a1 d3 D3"}));
    const SourceBrowserContainer *a = root.findClass(QStringLiteral("A"));
    EXPECT_EQ(a->findMethods(QStringLiteral("g")).front()->definitionFile, source);
    EXPECT_EQ(a->definitionFile, source);
    EXPECT_EQ(log.lines, (QStringList{"a.cpp:5: Method h not found in class A", "a.cpp:6: Class B not found"}));
    EXPECT_EQ(log.groups, (QStringList{"[Parsing a.h", "]", "[Parsing a.cpp", "]"}));

    // In the other order the class is not there yet when its definitions are read.
    SourceBrowserContainer other;
    // A second model and parser, so nothing from the right order helps the wrong one.
    RecordingSourceBrowserLog messages;
    SourceBrowserParser reversed(&other, &messages);
    reversed.parseFile(source);
    reversed.parseFile(header);
    EXPECT_EQ(messages.lines, (QStringList{"a.cpp:1: Class A not found", "a.cpp:4: Class A not found",
                                           "a.cpp:5: Class A not found", "a.cpp:6: Class B not found"}));
    // A definition that found no class is not kept for later: reading the header afterwards adds
    // the class, but `g` stays without a definition until the source is parsed again.
    EXPECT_FALSE(other.findClass(QStringLiteral("A"))->findMethods(QStringLiteral("g")).front()->hasDefinition());

    // parse writes nothing to the log, and a file that cannot be read is forgotten all the same.
    messages.lines.clear();
    // The same definition read through `parseFile` was reported above, so an empty log shows that
    // `parse` is silent and not that the text is sound.
    reversed.parse(QStringLiteral("void A::h() {}"), source);
    EXPECT_TRUE(messages.lines.isEmpty());
    ASSERT_TRUE(QFile::remove(header));
    // The file is gone from disk, so the call fails, yet what it gave before must leave the model,
    // or class A would outlive its header.
    EXPECT_FALSE(reversed.parseFile(header));
    EXPECT_FALSE(other.hasClass(QStringLiteral("A")));
}

TEST(SourceBrowserParserTest, CommentsMessagesAndAFreshStackPerParse)
{
    SourceFiles files;
    SourceBrowserContainer root;
    RecordingSourceBrowserLog log;
    SourceBrowserParser parser(&root, &log);
    parser.parseFile(files.write(QStringLiteral("c.c"),
                                 QStringLiteral("/* the counter */\nint near;\n/* too far */\n\n\nint far;\n"
                                                "namespace A::B { int n; }\n"
                                                "typedef struct { const int c; } T;\n"
                                                "namespace fs = std::filesystem;")));
    // A comment goes to the declaration that follows it closely; from three lines away it is
    // dropped, and `far` does not inherit the one given to `near` either.
    EXPECT_EQ(root.findVariable(QStringLiteral("near"))->comment, QStringLiteral(" the counter "));
    EXPECT_TRUE(root.findVariable(QStringLiteral("far"))->comment.isEmpty());
    EXPECT_NE(root.findNamespace(QStringLiteral("A")), nullptr);
    EXPECT_EQ(log.lines, (QStringList{"c.c:7: Bad namespace identifier", "c.c:7: Bad namespace identifier",
                                      "c.c:8: Bad struct declaration"}));
    // A report does not mean the entry is lost: the structure and its const member are kept.
    EXPECT_NE(root.findStructure(QStringLiteral("T"))->findVariable(QStringLiteral("c")), nullptr);

    // Texts cut off inside a statement leave nothing behind for the next parse.
    for (const char *cut : {"class A : public", "int (*f)(int", "struct S { virtual int", "unsigned long",
                            "void f(int x, "}) {
        SCOPED_TRACE(cut);
        SourceBrowserContainer fresh;
        SourceBrowserParser p(&fresh, nullptr);
        p.parse(QString::fromLatin1(cut), QStringLiteral("cut.c"));
        // `x;` has no type, so alone it declares nothing. Had "unsigned long" stayed on the
        // parser's stack, the two texts together would read as a variable `x` of that type.
        p.parse(QStringLiteral("x;"), QStringLiteral("next.c"));
        EXPECT_EQ(fresh.findVariable(QStringLiteral("x")), nullptr);
    }
}
