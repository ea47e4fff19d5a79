// The ARM target factory: the targets window's list and creation by exact class name.
#include "target/ARMTargetInterfaceFactory.h"
#include "target/sim/QuellinTargetInterface.h"

#include "target/tests/HostMemoryTarget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ARMTargetInterfaceFactory, ListsTheTenTargetsInMenuOrder)
{
    const auto &entries = ARMTargetInterfaceFactory::instance().entries();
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

class Simulated : public hosttarget::HostMemoryTarget
{
public:
    explicit Simulated(QObject *parent) : HostMemoryTarget(parent, QStringLiteral("sim")) {}
};

TEST(ARMTargetInterfaceFactory, CreatesOnlyExactClassNamesWhoseClassIsBuilt)
{
    ARMTargetInterfaceFactory &factory = ARMTargetInterfaceFactory::instance();
    QObject parent;
    TargetInterface *simulator = factory.create("QuellinTargetInterface", &parent);
    ASSERT_NE(simulator, nullptr);
    EXPECT_NE(dynamic_cast<QuellinTargetInterface *>(simulator), nullptr);
    EXPECT_EQ(simulator->objectName(), QStringLiteral("ARM Simulator"));
    EXPECT_STREQ(simulator->metaObject()->className(), "QuellinTargetInterface");
    EXPECT_STREQ(simulator->metaObject()->superClass()->className(), "ARMTargetInterface");

    std::unique_ptr<TargetInterface> serial(factory.create("SerialLoaderTargetInterface", nullptr));
    ASSERT_NE(serial, nullptr);
    EXPECT_STREQ(serial->metaObject()->className(), "SerialLoaderTargetInterface");
    EXPECT_EQ(serial->objectName(), QStringLiteral("Serial Loader Target Interface"));
    EXPECT_EQ(serial->capabilities(), TargetCapability::LoaderTarget);

    EXPECT_EQ(factory.create("SeggerJLINKTargetInterface", nullptr), nullptr); // not built yet
    EXPECT_FALSE(factory.registerCreator("NoSuchTargetInterface", &ARMTargetInterfaceFactory::make<Simulated>));
    ASSERT_TRUE(factory.registerCreator("SeggerJLINKTargetInterface", &ARMTargetInterfaceFactory::make<Simulated>));
    TargetInterface *made = factory.create("SeggerJLINKTargetInterface", &parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &parent);
    EXPECT_EQ(made->objectName(), QStringLiteral("sim"));
    EXPECT_EQ(factory.create("quellintargetinterface", &parent), nullptr);
    EXPECT_EQ(factory.create("QuellinTarget", &parent), nullptr);
    EXPECT_EQ(factory.create(nullptr, &parent), nullptr);
    factory.registerCreator("SeggerJLINKTargetInterface", nullptr);
    EXPECT_EQ(factory.create("SeggerJLINKTargetInterface", &parent), nullptr);
}

} // namespace
