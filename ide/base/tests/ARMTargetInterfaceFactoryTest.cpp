// The ARM target factory: the targets window's list and creation by exact class name.
#include "ide/base/ARMTargetInterfaceFactory.h"

#include "target/tests/HostMemoryTarget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pins names, identifiers and positions together: entry i of the factory must match element i of
// both arrays, so inserting or moving a target means changing both in step.
TEST(ARMTargetInterfaceFactory, ListsTheTenTargetsInMenuOrder)
{
    const auto &entries = ARMTargetInterfaceFactory::instance().entries();
    // Stops the test on a wrong size, since the loop and the checks after it index up to entry 9.
    ASSERT_EQ(entries.size(), 10u);
    const char *const names[] = {"Macraigor Wiggler (20 Pin)", "Macraigor Wiggler (14 Pin)", "ARM Simulator",
                                 "Serial Loader", "USB Linvor for ARM", "Olimex ARM-USB-OCD", "Olimex ARM-USB-TINY",
                                 "Amontec JTAGkey", "Generic FT2232 Device", "Segger J-Link"};
    const char *const ids[] = {"wiggler20", "wiggler14", "sim", "serial", "usb", "olimex_arm_usb_ocd",
                               "olimex_arm_usb_tiny", "amontec_jtagkey", "generic_ft2232", "jlink"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(entries[i].displayName, names[i]);
        EXPECT_STREQ(entries[i].identifier, ids[i]);
        EXPECT_EQ(entries[i].flag, i != 3) << i; // only the serial loader is no debug target
    }
    EXPECT_STREQ(entries[9].className, "SeggerJLINKTargetInterface");
    EXPECT_STREQ(entries[2].className, "QuellinTargetInterface");
    EXPECT_EQ(&ARMTargetInterfaceFactory::instance(), &ARMTargetInterfaceFactory::instance());
}

// Sets a known object name, by which the test can tell that the registered creator made the
// object.
class Simulated : public hosttarget::HostMemoryTarget
{
public:
    explicit Simulated(QObject *parent) : HostMemoryTarget(parent, QStringLiteral("sim")) {}
};

TEST(ARMTargetInterfaceFactory, CreatesOnlyExactClassNamesWhoseClassIsBuilt)
{
    ARMTargetInterfaceFactory &factory = ARMTargetInterfaceFactory::instance();
    // The factory is one object for the whole process, so this holds only while no creator is
    // registered for the class.
    EXPECT_EQ(factory.create("QuellinTargetInterface", nullptr), nullptr); // not built yet
    EXPECT_FALSE(factory.registerCreator("NoSuchTargetInterface", &ARMTargetInterfaceFactory::make<Simulated>));
    // Registering works for the class name of entry 2 in the list, while the unlisted name above
    // is turned down.
    ASSERT_TRUE(factory.registerCreator("QuellinTargetInterface", &ARMTargetInterfaceFactory::make<Simulated>));
    QObject parent;
    TargetInterface *made = factory.create("QuellinTargetInterface", &parent);
    ASSERT_NE(made, nullptr);
    // The parent given to create owns the new target and deletes it when the test ends.
    EXPECT_EQ(made->parent(), &parent);
    EXPECT_EQ(made->objectName(), QStringLiteral("sim"));
    // None of these may yield a target: a different case, a mere prefix, null, and a listed class
    // that has no creator.
    EXPECT_EQ(factory.create("quellintargetinterface", &parent), nullptr);
    EXPECT_EQ(factory.create("QuellinTarget", &parent), nullptr);
    EXPECT_EQ(factory.create(nullptr, &parent), nullptr);
    EXPECT_EQ(factory.create("SeggerJLINKTargetInterface", &parent), nullptr);
    // The factory outlives the test; a creator left in it would break the first expectation if the
    // test were repeated in the same process.
    factory.registerCreator("QuellinTargetInterface", nullptr);
}

} // namespace
