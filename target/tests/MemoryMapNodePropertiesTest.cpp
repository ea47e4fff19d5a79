// The memory-map node properties as the memory-map editor uses them.
#include "target/MemoryMapNodeProperties.h"

#include "foundation/PropertyClass.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryMapNodeProperties, DefinitionsDefaultsAndChoices)
{
    const MemoryMapNodeProperties &p = MemoryMapNodeProperties::instance();
    EXPECT_EQ(&p, &MemoryMapNodeProperties::instance());
    PropertyClass *const all[] = {p.registerType, p.endian, p.runIn, p.address, p.addressSymbol, p.endAddress,
                                  p.bitOffset, p.size, p.sizeSymbol, p.bitLength, p.name, p.nodeType,
                                  p.accessType, p.align, p.inputSections, p.inputFiles, p.load};
    for (PropertyClass *c : all) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->group(), QStringLiteral("Memory Map Node"));
    }
    EXPECT_EQ(p.nodeType->defaultValue(), QStringLiteral("MemorySegment"));
    EXPECT_EQ(p.nodeType->enumerates().size(), 6);
    EXPECT_EQ(p.accessType->defaultValue(), QStringLiteral("Read/Write"));
    EXPECT_EQ(p.accessType->enumerates(), (QStringList{"ReadOnly", "Read/Write", "WriteOnly", "None"}));
    EXPECT_EQ(p.registerType->defaultValue(), QStringLiteral("unsigned int"));
    EXPECT_EQ(p.registerType->enumerates().size(), 12);
    EXPECT_EQ(p.registerType->name(), p.nodeType->name()); // told apart by definition, not by name
    EXPECT_EQ(p.size->type(), int(PropertyClass::String));
    EXPECT_EQ(p.address->type(), int(PropertyClass::IntegerHex));
    EXPECT_EQ(p.load->type(), int(PropertyClass::Boolean));
    EXPECT_EQ(p.load->defaultValue(), QStringLiteral("No"));
    EXPECT_EQ(p.runIn->shortDescription(), QStringLiteral("Section To Run In"));
    EXPECT_EQ(p.endian->enumerates(), (QStringList{"Default", "Big", "Little"}));
}

} // namespace
