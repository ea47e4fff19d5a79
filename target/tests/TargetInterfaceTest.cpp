// The target interface itself: properties, project binding, texts, reconnect, the factory base.
#include "TargetTestSupport.h"

#include "target/ObjectPropertyValue.h"
#include "target/TargetInterfaceFactory.h"

#include "foundation/PropertyClass.h"

#include <QMetaProperty>

using namespace hosttarget;

namespace {

// Pins the state before any connect or project binding: texts are empty rather than errors, and
// pointers are null. The capability value 383 is 0x17F, which is bits 0 to 6 and bit 8.
TEST(TargetInterface, ANewTargetIsUnboundWithEmptyDeviceAndNoEraseAll)
{
    HostMemoryTarget t;
    EXPECT_EQ(t.property("device_id").toString(), QString());
    EXPECT_FALSE(t.property("loaderEraseAll").toBool());
    EXPECT_EQ(t.project(), nullptr);
    EXPECT_EQ(t.projectProperty(QStringLiteral("target_reset_script"), false), QString());
    EXPECT_EQ(t.capabilities(), 383u);
    EXPECT_EQ(t.targetState(), TargetInterface::Initial);
    EXPECT_EQ(t.pixmap(), QStringLiteral("chip"));
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.objectName(), QStringLiteral("Host Target"));
    EXPECT_EQ(t.secondaryMemoryInterface(), nullptr);
    EXPECT_EQ(t.executionCount(), 0u);
    EXPECT_TRUE(t.matchesProcessor(QStringLiteral("anything")));
    EXPECT_FALSE(t.supportsConnectionCheck());
    EXPECT_FALSE(t.isConnectionLost());
    EXPECT_EQ(t.interruptCount(), 0);
}

TEST(TargetInterface, DeviceIdAndDescriptionReadOnlyWhileConnected)
{
    HostMemoryTarget t;
    // Set before connecting on purpose: the value is kept, but the getters hide it until the
    // target is connected, and hide it again after the disconnect.
    t.setDeviceId(QStringLiteral("LPC2138"));
    EXPECT_EQ(t.deviceId(), QString());
    EXPECT_EQ(t.description(), QString());
    t.connect();
    EXPECT_EQ(t.property("device_id").toString(), QStringLiteral("LPC2138"));
    EXPECT_EQ(t.description(), QStringLiteral("LPC2138"));
    EXPECT_EQ(t.pixmap(), QStringLiteral("target-connected"));
    t.disconnect();
    EXPECT_EQ(t.deviceId(), QString());
    EXPECT_EQ(t.description(), QString());
    // read only: a write through the meta-object changes nothing
    EXPECT_FALSE(t.setProperty("device_id", QStringLiteral("other")));
}

// Checks that the grid's value objects and the Qt properties are two views of one state, so an
// edit made as text in the grid must reach the getter.
TEST(TargetInterface, PropertyGridValuesAreBoundToTheQtProperties)
{
    HostMemoryTarget t;
    PropertyValue *eraseAll = t.findChild(TargetInterface::loaderEraseAllDefinition());
    // The assertion ends the test here if the value is missing, as the next lines use the pointer.
    ASSERT_NE(eraseAll, nullptr);
    EXPECT_EQ(eraseAll->valueText(), QStringLiteral("No"));
    // Goes in as display text and comes out of loaderEraseAll() as a bool, which covers the text
    // conversion as well as the binding.
    eraseAll->setValueText(QStringLiteral("Yes"));
    EXPECT_TRUE(t.loaderEraseAll());
    PropertyValue *device = t.findChild(TargetInterface::deviceIdDefinition());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isReadOnly());
    // A null definition is a legal argument and matches nothing.
    EXPECT_EQ(t.findChild(nullptr), nullptr);

    // The definitions come from static functions, so group, type and descriptions can be checked
    // without a target object. These strings are compared exactly, so rewording one means changing
    // it here too.
    const PropertyClass *d = TargetInterface::deviceIdDefinition();
    EXPECT_EQ(d->group(), QStringLiteral("Current"));
    EXPECT_EQ(d->shortDescription(), QStringLiteral("Device Type"));
    const PropertyClass *e = TargetInterface::loaderEraseAllDefinition();
    EXPECT_EQ(e->type(), int(PropertyClass::Boolean));
    EXPECT_EQ(e->group(), QStringLiteral("Loader"));
    EXPECT_EQ(e->longDescription(),
              QStringLiteral("Erase all erasable memory rather than individual segments when downloading."));
}


TEST(TargetInterface, EraseAllIsVisibleOnlyWithTheLoaderEraseBit)
{
    HostMemoryTarget hardware; // 383 has bit 8
    EXPECT_TRUE(hardware.isPropertyVisible(TargetInterface::loaderEraseAllDefinition()));
    EXPECT_TRUE(hardware.isPropertyVisible(TargetInterface::deviceIdDefinition()));

    // A target with a chosen, smaller capability set. The overrides are stubs that let the class
    // be instantiated: they touch no memory, report success for stops and return null for a
    // breakpoint, because only the visibility and capability queries are used.
    struct Plain : ARMTargetInterface
    {
        Plain() : ARMTargetInterface(TargetCapability::Load | TargetCapability::Debug, nullptr, QStringLiteral("p")) {}
        void writeBytes(std::uint32_t, std::uint32_t, const std::uint8_t *) override {}
        void readBytes(std::uint32_t, std::uint32_t, std::uint8_t *) override {}
        void connect() override {}
        void disconnect() override {}
        void reset(bool, bool) override {}
        void go() override {}
        void goFrom(std::uint32_t) override {}
        void step() override {}
        bool waitForStop(int, int, int) override { return true; }
        bool stop(bool) override { return true; }
        std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                        std::uint32_t, std::uint32_t, bool) override
        {
            return nullptr;
        }
        void writeDCC(std::uint32_t, const std::uint32_t *, int, bool) override {}
        void readDCC(std::uint32_t, std::uint32_t *, int) override {}
        bool dccDataAvailable() override { return false; }
        // Hands back the inherited state unchanged, so debug access never appears to move the
        // target.
        TargetState beginDebugAccess() override { return state; }
        void endDebugAccess(int) override {}
        void poll() override {}
        bool canDisableInterrupts() override { return false; }
        bool interruptsEnabled() override { return false; }
        void setInterruptsEnabled(bool) override {}
        bool hasVectorCatch() override { return false; }
        std::uint32_t vectorCatch() override { return 0; }
        void setVectorCatch(std::uint32_t) override {}
        std::uint32_t caughtException() override { return 0; }
    } plain;
    // Load and Debug together make 0x24, bits 2 and 5. Bit 8 is clear, so the erase option is
    // hidden, while the device type stays visible because it does not depend on that bit.
    EXPECT_FALSE(plain.isPropertyVisible(TargetInterface::loaderEraseAllDefinition()));
    EXPECT_TRUE(plain.isPropertyVisible(TargetInterface::deviceIdDefinition()));
    EXPECT_EQ(plain.capabilities(), 0x24u);
}

// The text is padded with zeros to a fixed width, so 0x1F becomes 0000001f, and no 0x prefix is
// added.
TEST(TargetInterface, AddressTextIsEightLowerCaseDigits)
{
    HostMemoryTarget t;
    EXPECT_EQ(t.addressText(0x1F), QStringLiteral("0000001f"));
    EXPECT_EQ(t.addressText(0xDEADBEEF), QStringLiteral("deadbeef"));
}

TEST(TargetInterface, ReconnectIfConnectedActsOnlyOnAConnectedTarget)
{
    HostMemoryTarget t;
    // On a target that was never connected this must do nothing at all; the empty trace shows that
    // not even a disconnect was tried.
    t.reconnectIfConnected();
    EXPECT_TRUE(t.trace.isEmpty());
    t.connect();
    // Drops the entry of the first connect, so that the trace compared below holds the reconnect
    // alone.
    t.trace.clear();
    t.reconnectIfConnected();
    // The order matters as well as the calls: the old connection is closed before the new one is
    // opened.
    EXPECT_EQ(t.trace, (QStringList{"disconnect", "connect"}));
    EXPECT_TRUE(t.isConnected());
}

TEST(TargetInterface, ProjectPropertiesNeedAProjectAndAConfiguration)
{
    ProjectFixture f;
    f.set("target_reset_script", QStringLiteral("reset()"));
    f.set("arm_target_loader_parameter", QStringLiteral("$(ProjectName)-x"));
    HostMemoryTarget t;
    // A project with an empty configuration name is not enough: the lookup still gives an empty
    // text although the property is set in the project.
    t.bindToProject(f.project, QString());
    EXPECT_EQ(t.projectProperty(QStringLiteral("target_reset_script"), false), QString());
    f.bind(t);
    EXPECT_EQ(t.projectProperty(QStringLiteral("target_reset_script"), false), QStringLiteral("reset()"));
    // The last argument chooses macro expansion. With false the stored text comes back as written;
    // with true $(ProjectName) is replaced, here by app, giving app-x.
    EXPECT_EQ(t.projectProperty(QStringLiteral("arm_target_loader_parameter"), false), QStringLiteral("$(ProjectName)-x"));
    EXPECT_EQ(t.projectProperty(QStringLiteral("arm_target_loader_parameter"), true), QStringLiteral("app-x"));
    // An unknown name gives an empty text, the same answer as an unbound target, so a caller
    // cannot tell the two cases apart.
    EXPECT_EQ(t.projectProperty(QStringLiteral("no_such_property"), false), QString());
    EXPECT_EQ(t.memoryMapFilePath(), QString());
}

TEST(TargetInterfaceFactory, TheBaseCreatesNothing)
{
    TargetInterfaceFactory factory;
    // The base knows no target names, so even the name of an existing class gives null. A factory
    // has to override this to offer anything.
    EXPECT_EQ(factory.create("HostMemoryTarget", nullptr), nullptr);
    EXPECT_TRUE(factory.entries().empty());
    EXPECT_EQ(factory.findEntry("x"), nullptr);
}

TEST(TargetInterface, TheARMPropertiesAreDescribedForThePropertyGrid)
{
    HostMemoryTarget t;
    ObjectPropertyInfo info;
    // The lookup reports success through its return value and fills info by reference. The
    // assertion stops the test before the fields of a failed lookup are compared.
    ASSERT_TRUE(t.propertyInfo(QStringLiteral("loaderEraseAllTimeout"), info));
    EXPECT_EQ(info.group, QStringLiteral("Loader"));
    EXPECT_EQ(info.title, QStringLiteral("Erase All Timeout"));
    EXPECT_EQ(info.units, QStringLiteral("milliseconds"));
    // The same info object is reused, so the description checked next must come from this second
    // lookup.
    ASSERT_TRUE(t.propertyInfo(QStringLiteral("debugInterfaceType"), info));
    EXPECT_EQ(info.description, QStringLiteral("The type of debug interface the target has."));
    EXPECT_FALSE(t.propertyInfo(QStringLiteral("nothing"), info));
    EXPECT_EQ(t.property("loaderEraseAllTimeout").toUInt(), 60000u);
    EXPECT_EQ(t.property("debugInterfaceType").toInt(), 1);
    // Written as a plain integer through the meta-object and read back as the enumerator, so 5 has
    // to remain the value of ADIv5. The default checked just above is 1.
    EXPECT_TRUE(t.setProperty("debugInterfaceType", 5));
    EXPECT_EQ(t.debugInterfaceType(), ARMTargetInterface::ADIv5);
    // The meta-object names the nearest class that has its own, so the host target reports its
    // base here. The properties above are therefore those declared by ARMTargetInterface and
    // TargetInterface.
    EXPECT_STREQ(t.metaObject()->className(), "ARMTargetInterface");
    EXPECT_STREQ(t.metaObject()->superClass()->className(), "TargetInterface");
}

} // namespace
