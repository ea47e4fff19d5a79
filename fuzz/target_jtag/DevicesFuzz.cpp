// Fuzz target of the devices file reader: any text either parses or gives a reason; lookups on
// what parsed never fail.
#include "target/jtag/JTAGDeviceTable.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    JTAGDeviceTable table;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    if (!table.parse(text, QStringLiteral("devices.xml"))) {
        if (table.errorText().isEmpty())
            __builtin_trap();
        return 0;
    }
    // An IDCODE that some device matches always gets a name.
    for (const JTAGDeviceTable::Device &d : table.devices())
        if (table.deviceName(d.idcode & d.mask).isEmpty() && (d.idcode & d.mask) == d.idcode)
            __builtin_trap();
    table.deviceName(0x3F0F0F0F);
    return 0;
}
