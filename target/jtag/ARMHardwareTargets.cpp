#include "target/jtag/ARMHardwareTargets.h"

#include "target/jtag/FTD2xxARMTargetInterface.h"
#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"
#include "target/jtag/linvor/ARMUSBLinvorTargetInterface.h"
#include "target/jtag/parallel/ARMWigglerTargetInterface.h"

void registerARMHardwareTargetInterfaces()
{
    registerFT2232TargetInterfaces();
    registerWigglerTargetInterfaces();
    registerJLinkTargetInterface();
    registerLinvorTargetInterface();
}
