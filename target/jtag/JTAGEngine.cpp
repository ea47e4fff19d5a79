#include "target/jtag/JTAGEngine.h"

#include "target/jtag/JTAGADIv5Access.h"
#include "target/jtag/JTAGARMCoreAccess.h"
#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/JTAGScans.h"
#include "target/jtag/JTAGXScale.h"

#include <type_traits>

namespace {

// An entry that does nothing and answers 0: what every entry holds before its layer's default.
template <class F> struct NullEntry;
template <class R, class... A> struct NullEntry<R (*)(A...)>
{
    static R call(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R();
    }
};

const char *nullGetVersion(JTAGEngine *, unsigned *, unsigned *)
{
    return "";
}

const char *const entryNames[] = {
#define JTAG_ENTRY(name, result, parameters) #name,
#include "target/jtag/JTAGEngineEntries.def"
#undef JTAG_ENTRY
};
static_assert(sizeof(entryNames) / sizeof(entryNames[0]) == JTAGEngineEntryCount);

} // namespace

JTAGEngine::JTAGEngine()
{
    initJTAGEngine(this);
}

void JTAGEngine::storeConfig(const JTAGConfig &config)
{
    flags = config.flags;
    postIR = config.postIR;
    preIR = config.preIR;
    postDR = config.postDR;
    preDR = config.preDR;
}

JTAGConfig JTAGEngine::config() const
{
    JTAGConfig c;
    c.flags = flags;
    c.postIR = postIR;
    c.preIR = preIR;
    c.postDR = postDR;
    c.preDR = preDR;
    return c;
}

void initJTAGEngine(JTAGEngine *engine)
{
    engine->lastError = nullptr;
    engine->runBatch = nullptr;
    fillJTAGEngineDefaults(engine);
}

void fillJTAGEngineDefaults(JTAGEngine *e)
{
#define JTAG_ENTRY(name, result, parameters) e->name = &NullEntry<decltype(e->name)>::call;
#include "target/jtag/JTAGEngineEntries.def"
#undef JTAG_ENTRY
    e->getVersion = nullGetVersion;
    fillJTAGTAPDefaults(e);
    fillJTAGEmbeddedICEDefaults(e);
    fillJTAGARMCoreDefaults(e);
    fillJTAGADIv5Defaults(e);
    fillJTAGXScaleDefaults(e);
}

void fillScanBasedJTAGEngine(JTAGEngine *e)
{
    initJTAGEngine(e);
    fillJTAGTAPScanBased(e);
    fillJTAGEmbeddedICEScanBased(e);
    fillJTAGADIv5ScanBased(e);
    fillJTAGXScaleScanBased(e);
}

JTAGEntry jtagEngineEntry(const JTAGEngine *e, int slot)
{
    int i = 0;
#define JTAG_ENTRY(name, result, parameters)                                                              \
    if (i++ == slot)                                                                                       \
        return reinterpret_cast<JTAGEntry>(e->name);
#include "target/jtag/JTAGEngineEntries.def"
#undef JTAG_ENTRY
    return nullptr;
}

const char *jtagEngineEntryName(int slot)
{
    return slot >= 0 && slot < JTAGEngineEntryCount ? entryNames[slot] : nullptr;
}

bool resetTAPAndReadIdcode(JTAGEngine *e, std::uint32_t *idcode)
{
    if (!idcode) {
        e->resetTAP(e);
        e->runTestIdle(e);
        return true;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        e->resetTAP(e);
        e->runTestIdle(e);
        e->scanIR(e, EmbeddedICE::IDCODE);
        *idcode = e->readDR32(e);
        if (*idcode != 0 && *idcode != 0xFFFFFFFF)
            return true;
    }
    return false;
}
