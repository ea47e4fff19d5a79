#include "foundation/XMLDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class XMLModel : public ::testing::Test
{
protected:
    XMLModel() : m_current(m_doc.arena()) {}

    std::string names(const XMLNode *parent)
    {
        std::string s;
        for (const XMLNode *c = parent->firstChild; c; c = c->nextSibling) {
            if (!s.empty())
                s += ',';
            s += c->name();
            EXPECT_EQ(c->parent, parent);
        }
        return s;
    }
    std::vector<XMLNode *> children(const char *list)
    {
        std::vector<XMLNode *> v;
        for (const char *p = list; *p; ++p)
            v.push_back(new XMLElement(poolStringCopy(p, 1)));
        return v;
    }

    XMLDocument m_doc;
    CurrentPoolArena m_current;
};

} // namespace

TEST_F(XMLModel, AppendPrependAndRemoveRelinkOnly)
{
    XMLElement parent("p");
    auto n = children("abc");
    parent.appendChild(n[1]);
    parent.appendChild(n[2]);
    parent.prependChild(n[0]);
    EXPECT_EQ(names(&parent), "a,b,c");

    parent.removeChild(n[0]);
    EXPECT_EQ(names(&parent), "b,c");
    EXPECT_EQ(n[0]->parent, &parent);       // the removed node keeps its links
    EXPECT_EQ(n[0]->nextSibling, n[1]);

    XMLElement stranger("x");
    parent.removeChild(&stranger);
    EXPECT_EQ(names(&parent), "b,c");
    parent.removeChild(n[2]);
    EXPECT_EQ(names(&parent), "b");
}

TEST_F(XMLModel, ReplaceChildTakesPlaceParentAndSibling)
{
    XMLElement parent("p");
    auto n = children("abcx");
    for (int i = 0; i < 3; ++i)
        parent.appendChild(n[i]);
    parent.replaceChild(n[1], n[3]);
    EXPECT_EQ(names(&parent), "a,x,c");
    parent.replaceChild(n[0], n[1]);
    EXPECT_EQ(names(&parent), "b,x,c");
}

TEST_F(XMLModel, InsertChildrenSplicesARun)
{
    struct Case { const char *existing; int reference; const char *expected; };
    const Case cases[] = {
        {"", -1, "x,y"},          // no children: the run becomes the list
        {"abc", 0, "a,x,y,b,c"},  // after the reference
        {"abc", 2, "a,b,c,x,y"},  // after the last child
        {"abc", -1, "a,b,c,x,y"}, // reference not a child: appended
    };
    for (const Case &c : cases) {
        XMLElement parent("p");
        auto existing = children(c.existing);
        for (XMLNode *e : existing)
            parent.appendChild(e);
        auto run = children("xy");
        run[0]->nextSibling = run[1];
        XMLElement outsider("o");
        XMLNode *reference = c.reference >= 0 ? existing[size_t(c.reference)] : &outsider;
        parent.insertChildren(reference, run[0]);
        EXPECT_EQ(names(&parent), c.expected);
    }
}

TEST_F(XMLModel, AttributesKeepOrderOfFirstSetting)
{
    XMLElement e("e");
    e.setAttribute("a", "1");
    e.setAttribute("b", "2");
    e.setAttribute("a", "3");
    e.removeAttribute("zz");
    ASSERT_EQ(e.attributes().size(), 2u);
    EXPECT_STREQ(e.attributes()[0].name, "a");
    EXPECT_STREQ(e.attributes()[0].value, "3");
    EXPECT_STREQ(e.attribute("b"), "2");
    EXPECT_EQ(e.attribute("c"), nullptr);
    EXPECT_FALSE(e.hasAttribute("c"));
    e.setAttribute("n", nullptr);
    EXPECT_TRUE(e.hasAttribute("n"));
    EXPECT_EQ(e.attribute("n"), nullptr);
    e.removeAttribute("a");
    ASSERT_EQ(e.attributes().size(), 2u);
    EXPECT_STREQ(e.attributes()[0].name, "b");
}

TEST_F(XMLModel, ManyAttributesStayFindableThroughTheIndex)
{
    XMLElement e("e");
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
        const std::string k = "attr" + std::to_string(i);
        e.setAttribute(poolStringCopy(k.c_str()), poolStringCopy(k.c_str()));
    }
    for (int i = 0; i < 300; i += 2)
        e.removeAttribute(("attr" + std::to_string(i)).c_str());
    e.setAttribute("attr7", "seven");
    ASSERT_EQ(e.attributes().size(), 150u);
    EXPECT_STREQ(e.attributes()[0].name, "attr1");
    EXPECT_STREQ(e.attribute("attr7"), "seven");
    EXPECT_STREQ(e.attribute("attr299"), "attr299");
    EXPECT_FALSE(e.hasAttribute("attr298"));
}

// A start tag's list folds repeated names as setting them one by one does, long or short after the
// folding, and stays findable and growable after it.
TEST_F(XMLModel, ParsedAttributesFoldAsSettingThemDoes)
{
    const std::vector<std::vector<int>> cases = {
        {0, 1, 2, 3, 4, 5, 6, 7, 3},                 // long, one repeat
        {0, 1, 0, 1, 2, 2, 3, 0},                    // eight that fold to four
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 5, 20, 0},
    };
    for (const std::vector<int> &names : cases) {
        std::vector<XMLAttribute> items;
        XMLElement bySetting("s");
        for (std::size_t i = 0; i < names.size(); ++i) {
            const char *name = poolStringCopy(("n" + std::to_string(names[i])).c_str());
            const char *value = poolStringCopy(std::to_string(i).c_str());
            items.push_back({name, value});
            bySetting.setAttribute(name, value);
        }
        XMLElement parsed("p");
        parsed.setParsedAttributes(items.data(), uint32_t(items.size()));
        ASSERT_EQ(parsed.attributes().size(), bySetting.attributes().size());
        for (uint32_t i = 0; i < parsed.attributes().size(); ++i) {
            EXPECT_STREQ(parsed.attributes()[i].name, bySetting.attributes()[i].name);
            EXPECT_STREQ(parsed.attributes()[i].value, bySetting.attributes()[i].value);
            EXPECT_STREQ(parsed.attribute(parsed.attributes()[i].name), parsed.attributes()[i].value);
        }
        for (int i = 0; i < 20; ++i) {
            const std::string k = "more" + std::to_string(i);
            parsed.setAttribute(poolStringCopy(k.c_str()), poolStringCopy(k.c_str()));
        }
        for (const XMLAttribute &a : bySetting.attributes())
            EXPECT_STREQ(parsed.attribute(a.name), a.value);
        EXPECT_STREQ(parsed.attribute("more19"), "more19");
        EXPECT_EQ(parsed.attributes().size(), bySetting.attributes().size() + 20);
    }
}

TEST_F(XMLModel, NodeKindsAreTellableApart)
{
    XMLNode *nodes[] = {new XMLElement("e"), new XMLData("d"), new XMLComment("c"), new XMLCDATASection("s")};
    EXPECT_NE(toXMLElement(nodes[0]), nullptr);
    EXPECT_EQ(toXMLElement(nodes[1]), nullptr);
    EXPECT_NE(dynamic_cast<XMLData *>(nodes[1]), nullptr);
    EXPECT_NE(dynamic_cast<XMLComment *>(nodes[2]), nullptr);
    EXPECT_NE(dynamic_cast<XMLCDATASection *>(nodes[3]), nullptr);
    EXPECT_EQ(dynamic_cast<XMLData *>(nodes[3]), nullptr);
}
