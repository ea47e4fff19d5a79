/*
 * Saves small QObject trees as XML and builds them again, through strings and through files. An
 * object's class name becomes the tag and its properties become attributes; on loading, the
 * factory creates an object for the tag and the attributes are then set on it. Refused objects and
 * wrong tags are answered with false, while failures to open, parse or recognise a document arrive
 * as HException.
 */
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Carries a list, a bool and an int, one property for each text form under test, and one marked
// STORED false that saving must leave out. It stands outside any namespace because Qt puts the
// namespace into className(), and the factory compares the bare name.
class TestWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList history READ history WRITE setHistory)
    Q_PROPERTY(bool docked READ docked WRITE setDocked)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(QString transient READ transient WRITE setTransient STORED false)

public:
    using QObject::QObject;
    QStringList history() const { return m_history; }
    void setHistory(const QStringList &h) { m_history = h; }
    bool docked() const { return m_docked; }
    void setDocked(bool d) { m_docked = d; }
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; }
    QString transient() const { return m_transient; }
    void setTransient(const QString &t) { m_transient = t; }

private:
    QStringList m_history;
    bool m_docked = false;
    int m_width = 0;
    QString m_transient;
};

// Adds one property to the base class, so tests can tell inherited properties from own ones and
// check that a class filter accepts derived classes.
class TestToolWindow : public TestWindow
{
    Q_OBJECT
    Q_PROPERTY(QString tool READ tool WRITE setTool)

public:
    using TestWindow::TestWindow;
    QString tool() const { return m_tool; }
    void setTool(const QString &t) { m_tool = t; }

private:
    QString m_tool;
};

namespace {

// Handed to the load functions to turn a class name into an object. The new object belongs to
// parent, and an unknown name gives null.
QObject *factory(const char *className, QObject *parent)
{
    if (std::strcmp(className, "TestWindow") == 0)
        return new TestWindow(parent);
    if (std::strcmp(className, "TestToolWindow") == 0)
        return new TestToolWindow(parent);
    return nullptr;
}

// Returns the message as a copy, since the exception is gone once the handler ends. The fixed text
// for a call that does not throw makes the caller's comparison fail with a readable reason.
std::string thrownMessage(const std::function<void()> &f)
{
    try {
        f();
    } catch (const HException &e) {
        return e.message();
    }
    return "nothing thrown";
}

} // namespace

TEST(ObjectSerializer, PropertyTextsFollowTheirType)
{
    // List items are joined by line feeds, so an empty item shows as an empty line. Read back, an
    // empty text is an empty list and a single line feed is two empty items.
    EXPECT_EQ(propertyValueText(QStringList{"a", "", "b"}), "a\n\nb");
    EXPECT_EQ(propertyValueText(true), "true");
    EXPECT_EQ(propertyValueText(42), "42");
    EXPECT_EQ(propertyValueFromText("a\n\nb", QMetaType::fromType<QStringList>()).toStringList(),
              (QStringList{"a", "", "b"}));
    EXPECT_EQ(propertyValueText(QStringList()), "");
    EXPECT_EQ(propertyValueFromText("", QMetaType::fromType<QStringList>()).toStringList(), QStringList());
    EXPECT_EQ(propertyValueFromText("\n", QMetaType::fromType<QStringList>()).toStringList(), (QStringList{"", ""}));
    // Only the exact lower-case "true" counts as true.
    for (const char *text : {"True", "1", "yes", ""})
        EXPECT_FALSE(propertyValueFromText(text, QMetaType::fromType<bool>()).toBool()) << text;
    EXPECT_TRUE(propertyValueFromText("true", QMetaType::fromType<bool>()).toBool());
    EXPECT_EQ(propertyValueFromText("17", QMetaType::fromType<int>()).toInt(), 17);
}

TEST(ObjectSerializer, ObjectTreesRoundTripThroughAFile)
{
    // Owns the whole tree through the parent links, so the objects made with new need no delete.
    QObject owner;
    auto *window = new TestWindow(&owner);
    window->setObjectName("main");
    window->setHistory({"a", "", "b"});
    window->setDocked(true);
    window->setWidth(640);
    window->setTransient("not stored");
    auto *tool = new TestToolWindow(window);
    tool->setTool("memory");
    new QObject(window);   // not of the class asked for: skipped with its subtree

    QTemporaryDir tmp;
    const QString path = tmp.path() + "/session.xml";
    // The class name also lets derived classes through: the TestToolWindow child is saved, the
    // plain QObject is not.
    ASSERT_TRUE(saveObjectsToFile(path, "Kestrun_Session", {window}, "TestWindow"));
    QProcess lint;
    // An independent check that the file is well-formed. It needs xmllint on the search path; if
    // the program cannot start, waiting returns false and the test stops here.
    lint.start("xmllint", {"--noout", path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0);

    QObject restoredOwner;
    QList<QObject *> result;
    ASSERT_TRUE(loadObjectsFromFile(path, "Kestrun_Session", factory, &restoredOwner, result));
    ASSERT_EQ(result.size(), 1);
    auto *back = qobject_cast<TestWindow *>(result[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectName(), "main");
    EXPECT_EQ(back->history(), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(back->docked());
    EXPECT_EQ(back->width(), 640);
    // The restored object keeps its initial value because the property was never written.
    EXPECT_EQ(back->transient(), "");
    ASSERT_EQ(back->children().size(), 1);
    auto *backTool = qobject_cast<TestToolWindow *>(back->children()[0]);
    ASSERT_NE(backTool, nullptr);
    EXPECT_EQ(backTool->tool(), "memory");
}

TEST(ObjectSerializer, StopClassEndsTheWalkUpTheClasses)
{
    TestToolWindow tool;
    tool.setTool("t");
    tool.setWidth(3);
    QDomDocument document;
    QDomElement element;
    // The stop class itself is still written, which gives tool. Its bases are not, so width from
    // TestWindow and objectName from QObject are absent.
    saveObject(document, document, &tool, element, "TestToolWindow");
    EXPECT_EQ(element.tagName(), "TestToolWindow");
    EXPECT_TRUE(element.hasAttribute("tool"));
    EXPECT_FALSE(element.hasAttribute("width"));
    EXPECT_FALSE(element.hasAttribute("objectName"));

    QDomElement all;
    // Without a stop class the walk goes up to QObject and takes in objectName.
    saveObject(document, document, &tool, all);
    EXPECT_TRUE(all.hasAttribute("width"));
    EXPECT_TRUE(all.hasAttribute("objectName"));
}

TEST(ObjectSerializer, MissingAttributesKeepValuesAndWrongTagsChangeNothing)
{
    TestWindow w;
    w.setWidth(5);
    w.setDocked(true);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<r><TestWindow docked=\"false\"/><Other width=\"9\"/></r>")));
    QDomElement first = document.documentElement().firstChildElement();
    // Only docked is in the element, so width keeps its 5.
    EXPECT_TRUE(restoreObject(first, &w));
    EXPECT_FALSE(w.docked());
    EXPECT_EQ(w.width(), 5);
    QDomElement other = first.nextSiblingElement();
    // The tag is not the object's class name, so its width of 9 is not applied.
    EXPECT_FALSE(restoreObject(other, &w));
    EXPECT_EQ(w.width(), 5);
}

TEST(ObjectSerializer, SavesRefuseNullAndForeignObjects)
{
    QString text = "unchanged";
    QObject plain;
    // A plain QObject is not a TestWindow, and null is refused even without a class filter. The
    // target text is replaced only when saving succeeds.
    EXPECT_FALSE(saveObjectsToString(text, "T", {&plain}, "TestWindow"));
    EXPECT_FALSE(saveObjectsToString(text, "T", {nullptr}, nullptr));
    EXPECT_EQ(text, "unchanged");
    TestWindow w;
    ASSERT_TRUE(saveObjectsToString(text, "T", {&w}, nullptr));
    EXPECT_TRUE(text.startsWith("<!DOCTYPE T>\n<objects>\n <TestWindow")) << text.toStdString();

    QObject owner;
    QList<QObject *> result;
    // The text is of type T and still loads under another name: the string form does not insist on
    // the type, unlike the file form tested below.
    ASSERT_TRUE(loadObjectsFromString(text, "ignored", factory, &owner, result));
    EXPECT_EQ(result.size(), 1);
}

TEST(ObjectSerializer, FileAndParseFailuresAreThrown)
{
    QTemporaryDir tmp;
    QList<QObject *> result;
    const QString missing = tmp.path() + "/none.xml";
    EXPECT_EQ(thrownMessage([&] { loadObjectsFromFile(missing, "T", factory, nullptr, result); }),
              ("Cannot open " + missing + " for reading").toStdString());
    // Saving does not create folders on the way, so a path through an absent one fails on opening.
    const QString badDir = tmp.path() + "/no/dir/x.xml";
    TestWindow w;
    EXPECT_EQ(thrownMessage([&] { saveObjectsToFile(badDir, "T", {&w}, nullptr); }),
              ("Cannot open " + badDir + " for writing").toStdString());

    const QString other = tmp.path() + "/other.xml";
    ASSERT_TRUE(saveObjectsToFile(other, "Other_Type", {&w}, nullptr));
    EXPECT_EQ(thrownMessage([&] { loadObjectsFromFile(other, "Kestrun_Session", factory, nullptr, result); }),
              ("Cannot load " + other + ".<p>The document is not of type Kestrun_Session.").toStdString());

    // The second line is seven characters long, and the position given is the end of the closing
    // tag that does not match.
    EXPECT_EQ(thrownMessage([&] { loadObjectsFromString("<objects>\n<a></b>", "T", factory, nullptr, result); }),
              "Opening and ending tag mismatch. line: 2 column: 7");
    // None of the failed loads has left an object in the list.
    EXPECT_TRUE(result.isEmpty());
}

#include "ObjectSerializerTest.moc"
