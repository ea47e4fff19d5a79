#include "foundation/PropertyClass.h"
#include "foundation/XMLDocument.h"
#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// The definition made from the root element of text.
struct XmlDefinition
{
    explicit XmlDefinition(const char *text)
    {
        EXPECT_TRUE(document.parse(text)) << document.errorText;
        propertyClass = std::make_unique<PropertyClass>(document.root);
    }
    XMLDocument document;
    std::unique_ptr<PropertyClass> propertyClass;
};

} // namespace

TEST(PropertyClassXml, ReadsEveryAttribute)
{
    XmlDefinition d("<property name=\"opt_level\" type=\"Enumeration\" group=\"Code Generation\""
                    " short=\"Optimization\" long=\"How hard to optimize.\" default=\"-O1\""
                    " enumeration=\"-O0;-O1;;-O2;\"/>");
    const PropertyClass &pc = *d.propertyClass;
    EXPECT_EQ(pc.name(), "opt_level");
    EXPECT_EQ(pc.type(), PropertyClass::Enumeration);
    EXPECT_EQ(pc.group(), "Code Generation");
    EXPECT_EQ(pc.shortDescription(), "Optimization");
    EXPECT_EQ(pc.longDescription(), "How hard to optimize.");
    EXPECT_EQ(pc.defaultValue(), "-O1");
    EXPECT_EQ(pc.enumerates(), (QStringList{"-O0", "-O1", "-O2"}));
    EXPECT_FALSE(pc.isReadOnly());
    EXPECT_TRUE(pc.isConfigurable());
}

TEST(PropertyClassXml, RangeAndTypeFallbacks)
{
    XmlDefinition range("<p name=\"n\" type=\"IntegerRange\" minimum=\"2\" maximum=\"4294967295\" default=\"3\"/>");
    EXPECT_EQ(range.propertyClass->type(), PropertyClass::IntegerRange);
    EXPECT_EQ(range.propertyClass->minimum(), 2);
    EXPECT_EQ(range.propertyClass->maximum(), INT_MAX);   // clamped, never negative

    XmlDefinition bad("<p name=\"n\" type=\"IntegerRange\" minimum=\"-1\" maximum=\"x\"/>");
    EXPECT_EQ(bad.propertyClass->minimum(), 0);
    EXPECT_EQ(bad.propertyClass->maximum(), 0);

    // Unknown or missing type words give Boolean; an XML Boolean without "default" keeps it empty.
    XmlDefinition unknown("<p name=\"b\" type=\"Bool\"/>");
    EXPECT_EQ(unknown.propertyClass->type(), PropertyClass::Boolean);
    EXPECT_TRUE(unknown.propertyClass->defaultValue().isEmpty());
    EXPECT_EQ(unknown.propertyClass->enumerates(), (QStringList{"No", "Yes"}));
    XmlDefinition none("<p name=\"b\"/>");
    EXPECT_EQ(none.propertyClass->type(), PropertyClass::Boolean);
}

TEST(PropertyClassXml, TextsAreUtf8)
{
    XmlDefinition d("<p name=\"caf\xc3\xa9\" type=\"String\" short=\"&lt;x&gt;\"/>");
    EXPECT_EQ(d.propertyClass->name(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(d.propertyClass->shortDescription(), "<x>");
}

TEST(PropertyClassXml, NullElementGivesEmptyBoolean)
{
    PropertyClass pc(static_cast<const XMLElement *>(nullptr));
    EXPECT_TRUE(pc.name().isEmpty());
    EXPECT_EQ(pc.type(), PropertyClass::Boolean);
}
