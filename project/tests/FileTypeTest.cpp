/*
 * Tests how file types are found by name or document type, how open() picks an operation, and
 * which icon a file gets. The fixture makes types bound to one recording handler, and each test
 * has its own registry. The handler notes its calls, so a test can tell which operation really
 * ran. Files with content are written just where the lookup has a document type to read.
 */
#include "ProjectTestSupport.h"

#include "project/FileType.h"
#include "project/FileTypeHandler.h"
#include "project/FileTypeRegistry.h"
#include "ui/base/EmbeddedIcons.h"

namespace {

// load isn't overridden, so a Load request is left to the base class, and the open test counts on
// its being declined. Recorded calls return true, which makes open() report success.
class RecordingHandler : public FileTypeHandler
{
public:
    bool view(FileType *, const Path &, int) override { return record(QStringLiteral("view")); }
    bool disassemble(FileType *, const Path &, int) override { return record(QStringLiteral("disassemble")); }
    bool edit(FileType *, const Path &, int) override { return record(QStringLiteral("edit")); }
    bool run(FileType *, const Path &, int) override { return record(QStringLiteral("run")); }
    bool record(const QString &op)
    {
        calls.append(op);
        return true;
    }
    QStringList calls;
};

class FileTypes : public ProjectTest
{
protected:
    // The caller must place the result: registration hands it to the registry, and the open test
    // keeps it in a unique_ptr.
    FileType *type(const char *description, uint32_t ops, uint32_t defaults)
    {
        return new FileType(QString::fromLatin1(description), false, ops, defaults, true, &handler);
    }
    FileType *find(const QString &name) { return FileType::findByFileName(registry, Path(file(name))); }

    // Declared before registry and so destroyed after it, since the registry is given a pointer to
    // the handler.
    RecordingHandler handler;
    FileTypeRegistry registry{&handler};
};

TEST_F(FileTypes, FoundByLowerCasedExtensionOrXmlDocumentType)
{
    FileType *c = type("C source file", FileType::Edit, FileType::Edit);
    FileType *xml = type("XML File", FileType::Edit, FileType::Edit);
    FileType *map = type("Memory map", FileType::Edit, FileType::Edit);
    FileType::registerFileType(registry, QStringLiteral("c"), c);
    FileType::registerFileType(registry, QStringLiteral("xml"), xml);
    FileType::registerFileType(registry, QStringLiteral("Board_Memory_Definition_File"), map);

    // The upper-case extension still leads to the XML check, and the document type then wins over
    // the plain "xml" entry.
    writeFile(QStringLiteral("board.XML"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE Board_Memory_Definition_File>\n<Root/>\n");
    writeFile(QStringLiteral("other.xml"), "<!DOCTYPE Something_Else>\n<Root/>\n");
    // A comment ahead of the DOCTYPE is enough to make the lookup fall back to the extension.
    writeFile(QStringLiteral("comment.xml"), "<!-- c -->\n<!DOCTYPE Board_Memory_Definition_File>\n");

    EXPECT_EQ(find(QStringLiteral("main.c")), c);
    EXPECT_EQ(find(QStringLiteral("MAIN.C")), c);
    EXPECT_EQ(find(QStringLiteral("board.XML")), map);
    EXPECT_EQ(find(QStringLiteral("other.xml")), xml);
    EXPECT_EQ(find(QStringLiteral("comment.xml")), xml);
    // No such file is written: with nothing to read, the extension alone decides.
    EXPECT_EQ(find(QStringLiteral("absent.xml")), xml);
    EXPECT_EQ(find(QStringLiteral("Makefile")), nullptr);
    EXPECT_EQ(find(QStringLiteral("x.unknown")), nullptr);

    FileType *replacement = type("Other C", FileType::Edit, FileType::Edit);
    FileType::registerFileType(registry, QStringLiteral("c"), replacement);
    EXPECT_EQ(find(QStringLiteral("main.c")), replacement);

    // One type under two keys, replaced under one: the other key still reaches it, and the
    // registry deletes each type once.
    FileType::registerFileType(registry, QStringLiteral("h"), replacement);
    FileType *header = type("Header", FileType::View, FileType::View);
    FileType::registerFileType(registry, QStringLiteral("c"), header);
    ASSERT_EQ(find(QStringLiteral("main.h")), replacement);
    // Reading operations() touches the object itself, not just its address, so it must have
    // survived losing its "c" key.
    EXPECT_EQ(find(QStringLiteral("main.h"))->operations(), uint32_t(FileType::Edit));
    EXPECT_EQ(find(QStringLiteral("main.c")), header);
}

TEST_F(FileTypes, OpenTakesTheFirstOfferedDefaultOperation)
{
    // call is null where no operation may be recorded. The rows with paired defaults fix the
    // order: disassemble before view, and view before edit.
    struct Case
    {
        uint32_t ops, defaults;
        bool result;
        const char *call;
    } cases[] = {
        {FileType::Edit | FileType::Run, FileType::Edit, true, "edit"},
        {FileType::Disassemble | FileType::View, FileType::Disassemble | FileType::View, true, "disassemble"},
        {FileType::View | FileType::Edit, FileType::View | FileType::Edit, true, "view"},
        {FileType::Edit, FileType::View, false, nullptr},
        {FileType::Load, FileType::Load, false, nullptr},   // the handler declines load
    };
    for (const Case &c : cases) {
        handler.calls.clear();
        std::unique_ptr<FileType> t(type("t", c.ops, c.defaults));
        EXPECT_EQ(t->open(Path(file(QStringLiteral("f"))), 0), c.result);
        EXPECT_EQ(handler.calls, c.call ? QStringList{QString::fromLatin1(c.call)} : QStringList());
    }
    // A direct run() works although Run is offered but isn't a default.
    std::unique_ptr<FileType> t(type("t", FileType::Edit | FileType::Run, FileType::Edit));
    handler.calls.clear();
    EXPECT_TRUE(t->run(Path(file(QStringLiteral("f"))), 0));
    EXPECT_EQ(handler.calls, QStringList({"run"}));

    // Without a handler even an offered default operation fails.
    FileType orphan(QStringLiteral("none"), false, FileType::Edit, FileType::Edit, false, nullptr);
    EXPECT_FALSE(orphan.open(Path(file(QStringLiteral("f"))), 0));
}

TEST_F(FileTypes, IconsFallBackToThePlainDocument)
{
    QPixmap own(8, 8);
    own.fill(Qt::red);
    FileType::registerFileType(registry, QStringLiteral("png"),
                               new FileType(QStringLiteral("Image"), true, 0, 0, false, nullptr, &own));
    FileType::registerFileType(registry, QStringLiteral("txt"), type("Text", 0, 0));
    EXPECT_EQ(FileType::iconForFileName(registry, Path(file(QStringLiteral("a.png")))).size(), QSize(8, 8));
    // A type without an icon gives the document pixmap itself, shown by the equal cache key; an
    // unknown extension is checked by size alone.
    EXPECT_EQ(FileType::iconForFileName(registry, Path(file(QStringLiteral("a.txt")))).cacheKey(),
              iconDocument()->cacheKey());
    EXPECT_EQ(FileType::iconForFileName(registry, Path(file(QStringLiteral("a.zzz")))).size(), QSize(16, 16));
}

} // namespace
