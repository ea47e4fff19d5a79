#include "foundation/ProductIdentity.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

TEST(ProductIdentity, Names)
{
    EXPECT_STREQ(productName(), "Kestrun for ARM");
    EXPECT_STREQ(productShortName(), "Kestrun");
    EXPECT_STREQ(companyName(), "Tellwyn Associates Limited");
    EXPECT_STREQ(productVersion(), "1.7");
    EXPECT_STREQ(productMinorVersion(), "7");
    EXPECT_EQ(productBuildNumber(), 19);
    EXPECT_EQ(productVariant(), 8);
    EXPECT_STREQ(platformName(), "ARM");
}

TEST(ProductIdentity, AddressFormatGivesAddressHexDigits)
{
    char text[32];
    std::snprintf(text, sizeof text, addressFormat(), 0x1000u);
    EXPECT_STREQ(text, "00001000");
    std::snprintf(text, sizeof text, addressFormat(), 0xffffffffu);
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(addressHexDigits()));
}

TEST(ProductIdentity, SectionNames)
{
    EXPECT_STREQ(textSectionName(), ".text");
    EXPECT_STREQ(rodataSectionName(), ".rodata");
    EXPECT_STREQ(dataSectionName(), ".data");
    EXPECT_STREQ(bssSectionName(), ".bss");
    EXPECT_STREQ(vectorsSectionName(), ".vectors");
}
