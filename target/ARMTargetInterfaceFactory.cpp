#include "target/ARMTargetInterfaceFactory.h"

#include "target/SerialLoaderTargetInterface.h"
#include "target/sim/QuellinTargetInterface.h"

#include <cstring>

namespace {

struct TargetRow
{
    const char *displayName;
    const char *identifier;
    const char *className;
    bool debugTarget;
    // Filled in as the target classes are built, e.g. &ARMTargetInterfaceFactory::make<QuellinTargetInterface>.
    ARMTargetInterfaceFactory::Creator creator;
};

constexpr TargetRow targetRows[] = {
    {"Macraigor Wiggler (20 Pin)", "wiggler20", "ARM20PinWigglerTargetInterface", true, nullptr},
    {"Macraigor Wiggler (14 Pin)", "wiggler14", "ARM14PinWigglerTargetInterface", true, nullptr},
    {"ARM Simulator", "sim", "QuellinTargetInterface", true, &ARMTargetInterfaceFactory::make<QuellinTargetInterface>},
    {"Serial Loader", "serial", "SerialLoaderTargetInterface", false,
     &ARMTargetInterfaceFactory::make<SerialLoaderTargetInterface>},
    {"USB Linvor for ARM", "usb", "ARMUSBLinvorTargetInterface", true, nullptr},
    {"Olimex ARM-USB-OCD", "olimex_arm_usb_ocd", "OlimexARMUSBOCDTargetInterface", true, nullptr},
    {"Olimex ARM-USB-TINY", "olimex_arm_usb_tiny", "OlimexARMUSBTinyTargetInterface", true, nullptr},
    {"Amontec JTAGkey", "amontec_jtagkey", "AmontecJTAGkeyTargetInterface", true, nullptr},
    {"Generic FT2232 Device", "generic_ft2232", "GenericFT2232TargetInterface", true, nullptr},
    {"Segger J-Link", "jlink", "SeggerJLINKTargetInterface", true, nullptr},
};

static_assert(sizeof targetRows / sizeof targetRows[0] == 10, "one creator slot per row");

int rowOf(const char *className)
{
    if (!className)
        return -1;
    for (int i = 0; i < 10; ++i)
        if (!std::strcmp(targetRows[i].className, className))
            return i;
    return -1;
}

} // namespace

ARMTargetInterfaceFactory::ARMTargetInterfaceFactory()
{
    for (int i = 0; i < 10; ++i) {
        const TargetRow &row = targetRows[i];
        addEntry({row.className, row.identifier, row.displayName, row.debugTarget});
        m_creators[i] = row.creator;
    }
}

ARMTargetInterfaceFactory &ARMTargetInterfaceFactory::instance()
{
    static ARMTargetInterfaceFactory *factory = new ARMTargetInterfaceFactory;
    return *factory;
}

TargetInterface *ARMTargetInterfaceFactory::create(const char *className, QObject *parent)
{
    const int row = rowOf(className);
    if (row < 0 || !m_creators[row])
        return TargetInterfaceFactory::create(className, parent);
    return m_creators[row](parent);
}

bool ARMTargetInterfaceFactory::registerCreator(const char *className, Creator creator)
{
    const int row = rowOf(className);
    if (row < 0)
        return false;
    m_creators[row] = creator;
    return true;
}
