#include "foundation/PropertyClass.h"
#include "foundation/PropertyClassList.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"

#include "foundation/tests/QtPrinters.h"
#include "foundation/tests/WarningCapture.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

namespace {

const char enumWarning[] =
    "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates";
const char nonIntegerWarning[] = "PropertyValue::setValue(int): Setting a non-integer property";
const char nonBooleanWarning[] = "PropertyValue::setValue(int): Setting a non-Boolean property";

// A value that keeps its text like SimplePropertyValue but stays writable and owned by the test;
// it counts its deletions so ownership can be checked.
class TestValue : public PropertyValue
{
public:
    explicit TestValue(PropertyClass *propertyClass, int *deleted = nullptr)
        : PropertyValue(propertyClass), m_deleted(deleted)
    {
    }
    ~TestValue() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void setValueText(const QString &text) override { m_text = text; ++writes; }
    QString valueText() const override { return m_text; }

    int writes = 0;

private:
    QString m_text;
    int *m_deleted;
};

} // namespace

TEST(PropertyClass, ConstructorsFillTheFields)
{
    PropertyClass text("Key", PropertyClass::String, "Group", "Short", "Long", "dflt");
    EXPECT_EQ(text.name(), "Key");
    EXPECT_EQ(text.group(), "Group");
    EXPECT_EQ(text.shortDescription(), "Short");
    EXPECT_EQ(text.longDescription(), "Long");
    EXPECT_EQ(text.defaultValue(), "dflt");
    EXPECT_EQ(text.type(), PropertyClass::String);
    EXPECT_FALSE(text.isReadOnly());
    EXPECT_TRUE(text.isConfigurable());
    EXPECT_TRUE(text.units().isEmpty());
    EXPECT_TRUE(text.specialValueText().isEmpty());
    EXPECT_TRUE(text.enumerates().isEmpty());

    PropertyClass range("N", PropertyClass::IntegerRange, 2, 10, "G", "S", "L", 3);
    EXPECT_EQ(range.defaultValue(), "3");
    EXPECT_EQ(range.minimum(), 2);
    EXPECT_EQ(range.maximum(), 10);

    PropertyClass choice("B", "G", "S", "L", 1, {"Hide", "Show"});
    EXPECT_EQ(choice.type(), PropertyClass::Boolean);
    EXPECT_EQ(choice.defaultValue(), "Show");
    EXPECT_EQ(choice.enumerates(), (QStringList{"Hide", "Show"}));

    PropertyClass list("E", PropertyClass::Enumeration, {"a", "b", "c"}, "G", "S", "L", "b");
    EXPECT_EQ(list.type(), PropertyClass::Enumeration);
    EXPECT_EQ(list.enumerates(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.defaultValue(), "b");
}

TEST(PropertyClass, BooleanWithNullDefaultDefaultsToNoAndListsNoYes)
{
    PropertyClass b("B", PropertyClass::Boolean, "G", "S", "L");
    EXPECT_EQ(b.defaultValue(), "No");
    EXPECT_EQ(b.enumerates(), (QStringList{"No", "Yes"}));

    // An empty but not null default stays empty.
    PropertyClass empty("B", PropertyClass::Boolean, "G", "S", "L", QLatin1String(""));
    EXPECT_TRUE(empty.defaultValue().isEmpty());
}

TEST(PropertyClass, ChoiceDefaultIndexOutOfRangeWarnsAndLeavesDefaultEmpty)
{
    WarningCapture warnings;
    PropertyClass choice("B", "G", "S", "L", 2, {"No", "Yes"});
    EXPECT_TRUE(choice.defaultValue().isEmpty());
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_TRUE(warnings.messages.first().startsWith("PropertyClass::PropertyClass"));
}

TEST(PropertyClass, TypeWordsRoundTripAndUnknownWordsAreBoolean)
{
    const char *const words[] = {"Boolean", "Integer", "IntegerHex", "IntegerRange", "String",
                                 "FileName", "ProjFileName", "Binary", "AID", "StringList", "DirPath",
                                 "DirPathList", "Enumeration", "Color", "Font", "FixedPitchFont", "Custom"};
    ASSERT_EQ(std::size(words), static_cast<size_t>(PropertyClass::TypeCount));
    for (int code = 0; code < PropertyClass::TypeCount; ++code) {
        EXPECT_EQ(PropertyClass::typeWord(code), words[code]);
        EXPECT_EQ(PropertyClass::typeFromWord(words[code]), code);
    }
    EXPECT_EQ(PropertyClass::typeFromWord("string"), PropertyClass::Boolean);
    EXPECT_EQ(PropertyClass::typeFromWord(QString()), PropertyClass::Boolean);
    EXPECT_TRUE(PropertyClass::typeWord(17).isEmpty());
    EXPECT_TRUE(PropertyClass::typeWord(-1).isEmpty());
}

TEST(PropertyClassList, AppendUniqueKeepsOnePointer)
{
    PropertyClass a("A", PropertyClass::String, "", "", "");
    PropertyClass b("A", PropertyClass::String, "", "", "");
    PropertyClassList list;
    list.appendUnique(&a);
    list.appendUnique(&a);
    list.appendUnique(&b);   // same name, other definition
    EXPECT_EQ(list.size(), 2);
}

TEST(PropertyValue, BindingCopiesReadOnlyAndSetPropertyClassStoresDefault)
{
    PropertyClass info("Info", PropertyClass::String, "", "", "", "shown");
    info.setReadOnly(true);

    TestValue unbound(nullptr);
    EXPECT_TRUE(unbound.isReadOnly());
    EXPECT_FALSE(unbound.isBound());
    EXPECT_FALSE(unbound.autoDelete());
    EXPECT_TRUE(unbound.isInherited());

    unbound.setPropertyClass(nullptr);
    EXPECT_FALSE(unbound.isBound());
    EXPECT_EQ(unbound.writes, 0);

    unbound.setPropertyClass(&info);
    EXPECT_TRUE(unbound.isBound());
    EXPECT_EQ(unbound.propertyClass(), &info);
    EXPECT_TRUE(unbound.isReadOnly());
    EXPECT_EQ(unbound.valueText(), "shown");

    PropertyClass editable("E", PropertyClass::String, "", "", "");
    TestValue bound(&editable);
    EXPECT_TRUE(bound.isBound());
    EXPECT_FALSE(bound.isReadOnly());
    EXPECT_EQ(bound.writes, 0);   // binding by constructor stores nothing
}

TEST(PropertyValue, BooleanReadsAndWrites)
{
    PropertyClass yesNo("B", PropertyClass::Boolean, "", "", "");
    TestValue v(&yesNo);
    EXPECT_FALSE(v.boolValue());   // empty text reads the default "No"
    v.setValue(true);
    EXPECT_EQ(v.value(), "Yes");
    EXPECT_TRUE(v.boolValue());
    EXPECT_EQ(v.intValue(), 1);
    v.setValue(false);
    EXPECT_EQ(v.value(), "No");

    PropertyClass hideShow("H", "", "", "", 0, {"Hide", "Show"});
    TestValue h(&hideShow);
    h.setValueText("Show");
    EXPECT_TRUE(h.boolValue());
    EXPECT_EQ(h.intValue(), 1);
    h.setValue(false);
    EXPECT_EQ(h.value(), "Hide");
}

TEST(PropertyValue, BoolValueOfOtherTexts)
{
    PropertyClass text("T", PropertyClass::String, "", "", "");
    TestValue v(&text);
    struct Case { const char *text; bool expected; };
    const Case cases[] = {{"TRUE", true}, {"yes", true}, {"1", true}, {"Yes", true},
                          {"on", false}, {"0", false}, {"", false}, {" yes", false}};
    for (const Case &c : cases) {
        v.setValueText(c.text);
        EXPECT_EQ(v.boolValue(), c.expected) << c.text;
    }
}

TEST(PropertyValue, IntValueByType)
{
    PropertyClass e("E", PropertyClass::Enumeration, {"a", "b", "c"}, "", "", "", "b");
    TestValue ev(&e);
    EXPECT_EQ(ev.intValue(), 1);   // default
    ev.setValueText("c");
    EXPECT_EQ(ev.intValue(), 2);
    ev.setValueText("zz");
    EXPECT_EQ(ev.intValue(), 0);

    PropertyClass n("N", PropertyClass::Integer, "", "", "", "12");
    TestValue nv(&n);
    struct Case { const char *text; int expected; };
    const Case cases[] = {{"", 12}, {"42", 42}, {"-7", -7}, {"0x10", 0}, {"4x", 0},
                          {"99999999999", 0}, {"3.5", 0}};
    for (const Case &c : cases) {
        nv.setValueText(c.text);
        EXPECT_EQ(nv.intValue(), c.expected) << c.text;
    }
}

TEST(PropertyValue, SetIntOnChoicesOutOfRangeStoresNullAndWarns)
{
    PropertyClass e("E", PropertyClass::Enumeration, {"a", "b", "c"}, "", "", "", "a");
    TestValue v(&e);
    v.setValueText("b");
    WarningCapture warnings;
    v.setValue(5);
    EXPECT_TRUE(v.valueText().isNull());
    v.setValue(-1);
    EXPECT_EQ(warnings.messages, (QStringList{enumWarning, enumWarning}));
    v.setValue(2);
    EXPECT_EQ(v.valueText(), "c");
    EXPECT_EQ(warnings.messages.size(), 2);
}

TEST(PropertyValue, SetIntOnIntegersStoresDecimalWithoutRangeCheck)
{
    PropertyClass r("R", PropertyClass::IntegerRange, 1, 20, "", "", "", 4);
    TestValue v(&r);
    WarningCapture warnings;
    v.setValue(7);
    EXPECT_EQ(v.valueText(), "7");
    v.setValue(-300);
    EXPECT_EQ(v.valueText(), "-300");
    PropertyClass i("I", PropertyClass::Integer, "", "", "", "0");
    TestValue iv(&i);
    iv.setValue(12);
    EXPECT_EQ(iv.valueText(), "12");
    EXPECT_TRUE(warnings.messages.isEmpty());
}

TEST(PropertyValue, SetIntOnOtherTypesOnlyWarns)
{
    for (int type : {PropertyClass::IntegerHex, PropertyClass::String, PropertyClass::StringList,
                     PropertyClass::Color, PropertyClass::Custom}) {
        PropertyClass c("C", type, "", "", "", "old");
        TestValue v(&c);
        v.setValueText("kept");
        WarningCapture warnings;
        v.setValue(5);
        EXPECT_EQ(v.valueText(), "kept") << type;
        EXPECT_EQ(warnings.messages, QStringList{nonIntegerWarning}) << type;
    }
}

TEST(PropertyValue, SetBoolOnNonBooleanWarnsThenActsAsInt)
{
    PropertyClass i("I", PropertyClass::Integer, "", "", "", "0");
    TestValue iv(&i);
    {
        WarningCapture warnings;
        iv.setValue(true);
        EXPECT_EQ(iv.valueText(), "1");
        EXPECT_EQ(warnings.messages, QStringList{nonBooleanWarning});
    }
    PropertyClass e("E", PropertyClass::Enumeration, {"off", "on"}, "", "", "", "off");
    TestValue ev(&e);
    {
        WarningCapture warnings;
        ev.setValue(true);
        EXPECT_EQ(ev.valueText(), "on");
        EXPECT_EQ(warnings.messages, QStringList{nonBooleanWarning});
    }
    PropertyClass s("S", PropertyClass::String, "", "", "");
    TestValue sv(&s);
    sv.setValueText("text");
    {
        WarningCapture warnings;
        sv.setValue(false);
        EXPECT_EQ(sv.valueText(), "text");
        EXPECT_EQ(warnings.messages, (QStringList{nonBooleanWarning, nonIntegerWarning}));
    }
}

TEST(PropertyValue, UnboundValueWarnsInsteadOfCrashing)
{
    TestValue v(nullptr);
    WarningCapture warnings;
    v.setValue(3);
    v.setValue(true);
    EXPECT_EQ(warnings.messages.size(), 3);
    v.setValueText("yes");
    EXPECT_TRUE(v.boolValue());
    v.setValueText("17");
    EXPECT_EQ(v.intValue(), 17);
}

TEST(PropertyValue, TextAndListWrites)
{
    PropertyClass l("L", PropertyClass::StringList, "", "", "", "d1;d\\;2");
    TestValue v(&l);
    EXPECT_EQ(v.stringListValue(), (QStringList{"d1", "d;2"}));   // default when empty
    v.setValue(QStringList{"a", "b;x", "", "c\\d"});
    EXPECT_EQ(v.valueText(), "a;b\\;x;;c\\\\d");
    EXPECT_EQ(v.stringListValue(), (QStringList{"a", "b;x", "c\\d"}));
    EXPECT_EQ(v.stringListValue(true), (QStringList{"a", "b;x", "", "c\\d"}));

    v.setValue("literal");   // must not take the bool overload
    EXPECT_EQ(v.valueText(), "literal");
    v.setValue(QByteArray("bytes \xc3\xa9"));
    EXPECT_EQ(v.valueText(), QString::fromUtf8("bytes \xc3\xa9"));
    v.setValue(QString("qstring"));
    EXPECT_EQ(v.value(), "qstring");
}

TEST(PropertyValue, RectangleTextForm)
{
    PropertyClass g("G", PropertyClass::String, "", "", "", "1,2,3,4");
    TestValue v(&g);
    EXPECT_TRUE(v.rectValue().isNull());   // the default is not used for rectangles
    v.setValue(QRect(10, 20, 30, 40));
    EXPECT_EQ(v.valueText(), "10,20,30,40");
    EXPECT_EQ(v.rectValue(), QRect(10, 20, 30, 40));
    v.setValue(QRect(-5, -6, 0, 1));
    EXPECT_EQ(v.rectValue(), QRect(-5, -6, 0, 1));
    for (const char *bad : {"10,20,30", "10,20,30,40,50", "10,,30,40", "a,b,c,d", "1.5,2,3,4"}) {
        v.setValueText(bad);
        EXPECT_TRUE(v.rectValue().isNull()) << bad;
    }
}

TEST(PropertyValue, ColourTextForm)
{
    PropertyClass c("C", PropertyClass::Color, "", "", "", "Automatic");
    TestValue v(&c);
    EXPECT_FALSE(v.colorValue().isValid());
    v.setValue(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(v.valueText(), "#123456");
    EXPECT_EQ(v.colorValue(), QColor(0x12, 0x34, 0x56));
    v.setValue(QColor());
    EXPECT_EQ(v.valueText(), "Automatic");
    v.setValueText("red");
    EXPECT_EQ(v.colorValue(), QColor(255, 0, 0));
    v.setValueText("not a colour");
    EXPECT_FALSE(v.colorValue().isValid());
}

TEST(PropertyValue, FontTextForm)
{
    PropertyClass f("F", PropertyClass::Font, "", "", "");
    TestValue v(&f);
    QFont fallback("Fallback Sans", 13);
    EXPECT_EQ(v.fontValue(fallback), fallback);

    QFont font("Courier New", 11);
    v.setValue(font);
    EXPECT_EQ(v.valueText(), font.toString());
    EXPECT_EQ(v.fontValue(fallback).family(), "Courier New");
    EXPECT_EQ(v.fontValue(fallback).pointSize(), 11);

    v.setValueText("Courier New,courier");
    EXPECT_EQ(v.fontValue(fallback).family(), "Courier New");
}

TEST(SimplePropertyValue, IsReadOnlyAutoDeleteAndKeepsText)
{
    PropertyClass c("C", PropertyClass::String, "", "", "", "default");
    SimplePropertyValue v(&c, "initial");
    EXPECT_TRUE(v.isReadOnly());
    EXPECT_TRUE(v.autoDelete());
    EXPECT_TRUE(v.isBound());
    EXPECT_EQ(v.valueText(), "initial");
    v.setValueText("");
    EXPECT_EQ(v.value(), "");
    EXPECT_EQ(v.stringListValue(), QStringList{"default"});
}

TEST(PropertyValueList, FindAndAppendUnique)
{
    PropertyClass a("A", PropertyClass::String, "", "", "");
    PropertyClass b("B", PropertyClass::String, "", "", "");
    TestValue va(&a), va2(&a), vb(&b), unbound(nullptr);

    PropertyValueList list(true);
    EXPECT_TRUE(list.autoDelete());
    list.appendUnique(&va);
    list.appendUnique(&va2);
    list.appendUnique(&vb);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.find(&a), &va);
    EXPECT_EQ(list.find(&b), &vb);
    PropertyClass other("O", PropertyClass::String, "", "", "");
    EXPECT_EQ(list.find(&other), nullptr);

    WarningCapture warnings;
    list.appendUnique(nullptr);
    list.appendUnique(&unbound);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(warnings.messages, (QStringList{"Bad property value in PropertyValueList::appendUnique",
                                              "Bad property value in PropertyValueList::appendUnique"}));
}

TEST(PropertyValueList, DeletesOnlyAutoDeleteValues)
{
    PropertyClass a("A", PropertyClass::String, "", "", "");
    PropertyClass b("B", PropertyClass::String, "", "", "");
    int deleted = 0;
    TestValue owned(&b, &deleted);
    {
        PropertyValueList list;
        auto *row = new TestValue(&a, &deleted);
        row->setAutoDelete(true);
        list.append(row);
        list.append(row);   // listed twice, deleted once
        list.append(&owned);
        list.append(new SimplePropertyValue(&a, "row"));   // freed by the list; ASan checks the leak
    }
    EXPECT_EQ(deleted, 1);
}

TEST(PropertyValueList, MoveHandsOverOwnership)
{
    PropertyClass a("A", PropertyClass::String, "", "", "");
    int deleted = 0;
    auto *row = new TestValue(&a, &deleted);
    row->setAutoDelete(true);
    {
        PropertyValueList first(true);
        first.append(row);
        PropertyValueList second(std::move(first));
        EXPECT_TRUE(second.autoDelete());
        EXPECT_EQ(second.size(), 1);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}
