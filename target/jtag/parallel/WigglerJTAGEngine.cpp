#include "target/jtag/parallel/WigglerJTAGEngine.h"

#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/JTAGScans.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum : std::uint32_t {
    RqOpen = 0x9C402400, RqClose = 0x9C406404, RqSetTDI = 0x9C406408, RqSetTMS = 0x9C40640C,
    RqClock = 0x9C406414, RqReadTDO = 0x9C406418, RqSetNSRST = 0x9C40641C, RqResetTAP = 0x9C406420,
    RqScanIR = 0x9C406424, RqSelectChain = 0x9C406428, RqWriteInstruction = 0x9C406430,
    RqWriteDataARM = 0x9C406434, RqReadDataARM = 0x9C406438, RqExecute = 0x9C40643C, RqWriteICE = 0x9C406440,
    RqReadICE = 0x9C406444, RqWriteDCC = 0x9C406448, RqWriteDCCNoHandshake = 0x9C40644C, RqReadDCC = 0x9C406452,
    RqSetNTRST = 0x9C406454, RqDCCStatus = 0x9C406460, RqXScaleIR = 0x9C406464, RqXScaleDCSR = 0x9C406468,
    RqXScaleLoadIC = 0x9C40646C, RqXScaleReadTX = 0x9C406472, RqXScaleWriteRX = 0x9C406474,
    RqXScaleWriteRXNoHandshake = 0x9C406478, RqScan = 0x9C40647C, RqVersion = 0x9C406480,
    RqWriteDPAP = 0x9C406484, RqReadDPAP = 0x9C406488, RqMemAPAddress = 0x9C40648C, RqMemAPResult = 0x9C406490,
    RqWriteMemAP8 = 0x9C406494, RqReadMemAP8 = 0x9C406498, RqWriteMemAP16 = 0x9C40649C, RqReadMemAP16 = 0x9C4064A0,
    RqWriteMemAP32 = 0x9C4064A4, RqReadMemAP32 = 0x9C4064A8, RqConfigure = 0x9C4064AC,
    RqWriteDataThumb = 0x9C4064B0, RqReadDataThumb = 0x9C4064B4,
};

constexpr std::uint32_t ErrorInvalidParameter = 87, ErrorBusy = 170;
constexpr unsigned MaximumPortName = 10;
constexpr unsigned MaximumCacheLines = 64;

WigglerEngineData *data(JTAGEngine *e)
{
    return e->adapterData<WigglerEngineData>();
}

// A read whose first output word the pass guesses: masked with mask it equals value.
struct Guess
{
    std::uint32_t mask, value;
};

std::uint32_t wordAt(const std::uint8_t *p, std::size_t length)
{
    std::uint32_t w = 0;
    for (std::size_t i = 0; i < 4 && i < length; ++i)
        w |= std::uint32_t(p[i]) << 8 * i;
    return w;
}

// The first checked entry from index from on, or the number of entries when there is none.
std::size_t nextCheck(const WigglerEngineData *d, std::size_t from)
{
    while (from < d->recorded.size() && !d->recorded[from].checked)
        ++from;
    return from;
}

// Fills in the recorded answers through entry last. A replay waits only here: before it
// starts, at unchecked entries, and at a check that held; and always through a check. So no check
// is waited for within the time-out it is read in (the core's 10 ms), where the wait would count
// as the core's.
void settleThrough(WigglerEngineData *d, std::size_t last)
{
    if (last < d->settled || !d->link)
        return;
    const std::size_t k = d->link->settle(last + 1 - d->settleBase);
    d->settled = k >= d->recorded.size() - d->settleBase ? d->recorded.size() : d->settleBase + k;
}

// Where a replay that needs entry from waits to: a stretch of entries on, to the next check
// there (or the last entry). Waiting for a few at a time would hand the processor to and fro.
std::size_t settleTarget(const WigglerEngineData *d, std::size_t from)
{
    const std::size_t last = d->recorded.size() - 1;
    return std::min(nextCheck(d, std::min(from + 255, last)), last);
}

// One request, answered before it returns; a closed or failed driver sends nothing and answers
// zeros. While an operation records, its answer comes later (zeros now); while it replays, nothing
// is sent and the recorded answer is handed out. A guessed read (only while speculating) is posted
// as checked, and what follows it as guarded; replaying it, a wrong guess ends the replay, and the
// operation goes on one request at a time.
std::uint32_t call(JTAGEngine *e, std::uint32_t code, const void *in, std::size_t inLength, void *out = nullptr,
                   std::size_t outLength = 0, std::size_t *returned = nullptr, const Guess *guess = nullptr)
{
    std::size_t got = 0;
    if (out)
        std::memset(out, 0, outLength);
    WigglerEngineData *d = data(e);
    std::uint32_t status = WigglerDriverLink::WigglerLinkFailed;
    if (d && d->pass == WigglerEngineData::Replaying) {
        // The driver may still be running the last requests: answers are filled in as they come,
        // through the next check.
        if (d->replayed >= d->settled && d->replayed < d->recorded.size())
            settleThrough(d, settleTarget(d, d->replayed));
        if (d->replayed < d->recorded.size() && d->recorded[d->replayed].code == code) {
            const WigglerEngineData::Recorded &r = d->recorded[d->replayed++];
            got = std::min(r.returned, outLength);
            if (got)
                std::memcpy(out, d->answers.data() + r.offset, got);
            status = r.status;
            if (r.checked) {
                if (status != 0 || r.returned < 4
                    || (wordAt(d->answers.data() + r.offset, r.returned) & r.mask) != r.value)
                    d->pass = WigglerEngineData::Direct;
                else if (d->replayed < d->recorded.size())
                    settleThrough(d, settleTarget(d, d->replayed));
            }
        }
    } else if (d && d->link) {
        ++d->requests;
        const auto *bytes = static_cast<const std::uint8_t *>(in);
        if (d->pass == WigglerEngineData::Recording) {
            // The answers' store may move only while nothing is owed into it.
            if (d->recorded.size() == d->recorded.capacity() || d->answers.size() + outLength > d->answers.capacity()) {
                d->link->flush();
                ++d->waits;
                d->settleBase = d->recorded.size();
                d->recorded.reserve(2 * d->recorded.capacity() + 16);
                d->answers.reserve(2 * (d->answers.capacity() + outLength));
            }
            const bool checked = guess && d->speculating;
            d->recorded.push_back({code, d->answers.size(), outLength, 0, status, checked, checked ? guess->mask : 0,
                                   checked ? guess->value : 0});
            d->answers.resize(d->answers.size() + outLength);
            WigglerEngineData::Recorded &r = d->recorded.back();
            if (checked)
                d->link->expect(guess->mask, guess->value);
            d->link->post(code, bytes, inLength, d->answers.data() + r.offset, outLength, &r.returned, &r.status);
            if (checked) {
                d->link->guard(true);
                // The guess, for the rest of the recording.
                if (out)
                    for (std::size_t i = 0; i < 4 && i < outLength; ++i)
                        static_cast<std::uint8_t *>(out)[i] = std::uint8_t(guess->value >> 8 * i);
            }
            status = 0;
        } else {
            ++d->waits;
            status = d->link->request(code, bytes, inLength, static_cast<std::uint8_t *>(out), outLength, &got);
        }
    }
    if (returned)
        *returned = got;
    return status;
}

// A request without output: posted, not waited for (the entries look at no status). Replaying
// sends nothing.
void postRequest(JTAGEngine *e, std::uint32_t code, const void *in, std::size_t inLength)
{
    WigglerEngineData *d = data(e);
    if (!d || !d->link || d->pass == WigglerEngineData::Replaying)
        return;
    ++d->requests;
    d->link->post(code, static_cast<const std::uint8_t *>(in), inLength, nullptr, 0, nullptr, nullptr);
}

// Runs an operation whose requests do not depend on its answers with one wait for all of them;
// speculating, also past guessed reads (when the link speculates).
template <class Operation> void pipelined(JTAGEngine *e, Operation operation, bool speculate = false)
{
    WigglerEngineData *d = data(e);
    if (!d || !d->link || d->pass != WigglerEngineData::Direct) {
        operation();
        return;
    }
    struct Restore
    {
        WigglerEngineData *d;
        bool speculating;
        ~Restore()
        {
            // Nothing may stay owed into the store.
            if (d->link) {
                d->link->guard(false);
                d->link->gather(false);
                d->link->flush();
            }
            d->pass = WigglerEngineData::Direct;
            d->speculating = speculating;
            d->recorded.clear();
            d->answers.clear();
        }
    } restore{d, d->speculating};
    d->recorded.clear();
    d->answers.clear();
    d->settleBase = d->settled = 0;
    d->pass = WigglerEngineData::Recording;
    d->speculating = speculate && d->link->speculates();
    d->link->gather(true);
    operation();
    // The replay takes each answer once it has come, beside the driver's last requests.
    d->link->guard(false);
    d->link->gather(false);
    ++d->waits;
    d->settled = d->settleBase;
    if (!d->recorded.empty())
        settleThrough(d, settleTarget(d, 0));
    d->pass = WigglerEngineData::Replaying;
    d->replayed = 0;
    operation();
}

// The memory entries through the core: their requests depend on no answer but the debug status
// after each system-speed access, which a speculating link can guess (and check before it goes on).
// Otherwise each access, up to that status, is a batch of its own (runBatch).
template <class Operation> void coreMemoryAccess(JTAGEngine *e, Operation operation)
{
    WigglerEngineData *d = data(e);
    if (d && d->link && d->link->speculates())
        pipelined(e, operation, true);
    else
        operation();
}

template <auto Generic, class = decltype(Generic)> struct CoreMemoryEntry;
template <auto Generic, class... A> struct CoreMemoryEntry<Generic, void (*WigglerEngineData::*)(JTAGEngine *, A...)>
{
    static void run(JTAGEngine *e, A... a)
    {
        WigglerEngineData *d = data(e);
        coreMemoryAccess(e, [&] { (d->*Generic)(e, a...); });
    }
};

void put(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> 8 * i);
}

std::uint32_t get(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A request's few words as the driver reads them (little-endian), held without an allocation:
// these go with nearly every request.
struct FewWords
{
    std::uint8_t bytes[20];
    std::size_t length;
    const std::uint8_t *data() const { return bytes; }
    std::size_t size() const { return length; }
};

FewWords wordBytes(std::initializer_list<std::uint32_t> words)
{
    FewWords b{{}, 0};
    for (std::uint32_t w : words)
        if (b.length + 4 <= sizeof b.bytes) {
            put(b.bytes + b.length, w);
            b.length += 4;
        }
    return b;
}

std::vector<std::uint8_t> wordBytes(const std::uint32_t *words, unsigned count)
{
    std::vector<std::uint8_t> b(std::size_t(count) * 4);
    for (unsigned i = 0; i < count; ++i)
        put(b.data() + 4 * i, words[i]);
    return b;
}

void sendWord(JTAGEngine *e, std::uint32_t code, std::uint32_t value)
{
    const auto b = wordBytes({value});
    postRequest(e, code, b.data(), b.size());
}

std::uint32_t receiveWord(JTAGEngine *e, std::uint32_t code, const void *in = nullptr, std::size_t inLength = 0)
{
    std::uint8_t out[4];
    call(e, code, in, inLength, out, 4);
    return get(out);
}

FewWords configBytes(const JTAGConfig &c)
{
    return wordBytes({c.flags, c.postIR, c.preIR, c.postDR, c.preDR});
}

int wigglerOpen(JTAGEngine *e, const void *device, const JTAGConfig *config, char *identification)
{
    WigglerEngineData *d = data(e);
    d->link = d->openLink ? d->openLink() : openWendrikSocket();
    if (!d->link) {
        e->lastError = "cannot open Wiggler ARMD device driver";
        return 0;
    }
    const char *name = device ? static_cast<const char *>(device) : "";
    if (std::strlen(name) > MaximumPortName) {
        e->lastError = "open argument too long";
        d->link.reset();
        return 0;
    }
    e->storeConfig(*config);
    std::uint8_t in[31] = {};
    const auto c = configBytes(*config);
    std::memcpy(in, c.data(), c.size());
    std::memcpy(in + 20, name, std::strlen(name));
    std::uint8_t out[4];
    const std::uint32_t status = call(e, RqOpen, in, sizeof in, out, sizeof out);
    if (status != 0) {
        e->lastError = status == ErrorInvalidParameter ? "invalid parameter"
                       : status == ErrorBusy           ? "parallel port already in use"
                                                       : nullptr;
        d->link.reset();
        return 0;
    }
    const std::uint32_t base = get(out);
    if (identification)
        std::memcpy(identification, &base, sizeof base);
    return 1;
}

int wigglerClose(JTAGEngine *e)
{
    call(e, RqClose, nullptr, 0);
    if (WigglerEngineData *d = data(e))
        d->link.reset();
    return 0;
}

int wigglerConfigure(JTAGEngine *e, const JTAGConfig *config)
{
    e->storeConfig(*config);
    const auto b = configBytes(*config);
    postRequest(e, RqConfigure, b.data(), b.size());
    return 1;
}

int wigglerSetMaximumFrequency(JTAGEngine *e, std::uint32_t hertz)
{
    JTAGConfig c = e->config();
    c.flags = (c.flags & ~0xFF00u) | (wigglerDivider(hertz) << 8);
    return wigglerConfigure(e, &c);
}

const char *wigglerGetVersion(JTAGEngine *e, unsigned *major, unsigned *minor)
{
    std::uint8_t out[64];
    std::size_t got = 0;
    call(e, RqVersion, nullptr, 0, out, sizeof out, &got);
    *major = get(out);
    *minor = get(out + 4);
    out[63] = 0;
    WigglerEngineData *d = data(e);
    d->version = got > 8 ? std::string(reinterpret_cast<const char *>(out + 8)) : std::string();
    return d->version.c_str();
}

// Raw scans: scans grouped so that no request carries more than the scan buffer; a single scan
// longer than that goes alone in a buffer of its own size.
void wigglerScan(JTAGEngine *e, unsigned bits, unsigned count, const std::uint8_t *in, std::uint8_t *out, int ir)
{
    if (!bits || !count)
        return;
    const std::size_t room = (WigglerScanBufferBytes - 20) * 8;
    const unsigned perRequest = std::max<unsigned>(1, unsigned(std::min<std::size_t>(count, room / bits)));
    for (unsigned first = 0; first < count; first += perRequest) {
        const unsigned scans = std::min(perRequest, count - first);
        const std::size_t bytes = (std::size_t(bits) * scans + 7) / 8;
        std::vector<std::uint8_t> request(20 + (in ? bytes : 0), 0), reply(out ? bytes : 0, 0);
        put(request.data(), bits);
        put(request.data() + 4, scans);
        put(request.data() + 8, in ? std::uint32_t(bytes) : 0);
        put(request.data() + 12, out ? std::uint32_t(bytes) : 0);
        put(request.data() + 16, ir ? 1 : 0);
        const std::size_t offset = std::size_t(first) * bits;
        if (in)
            for (std::size_t p = 0; p < std::size_t(bits) * scans; ++p)
                setBitAt(request.data() + 20, unsigned(p), bitAt(in, unsigned(offset + p)));
        if (out)
            call(e, RqScan, request.data(), request.size(), reply.data(), reply.size());
        else
            postRequest(e, RqScan, request.data(), request.size());
        if (out)
            for (std::size_t p = 0; p < std::size_t(bits) * scans; ++p)
                setBitAt(out, unsigned(offset + p), bitAt(reply.data(), unsigned(p)));
    }
}

void wigglerScanDR(JTAGEngine *e, unsigned bits, unsigned count, const std::uint8_t *in, std::uint8_t *out)
{
    wigglerScan(e, bits, count, in, out, 0);
}

std::uint32_t wigglerReadDR32(JTAGEngine *e)
{
    std::uint8_t out[4] = {};
    wigglerScan(e, 32, 1, nullptr, out, 0);
    return unpackBits(out, 0, 31);
}

unsigned wordsRequest(JTAGEngine *e, std::uint32_t code, unsigned count, const std::uint32_t *words)
{
    const auto b = wordBytes(words, count);
    return receiveWord(e, code, b.data(), b.size());
}

unsigned wordsReply(JTAGEngine *e, std::uint32_t code, unsigned count, std::uint32_t *words)
{
    std::vector<std::uint8_t> out(std::size_t(count) * 4);
    std::size_t got = 0;
    call(e, code, nullptr, 0, out.data(), out.size(), &got);
    const unsigned n = unsigned(std::min<std::size_t>(got / 4, count));
    for (unsigned i = 0; i < n; ++i)
        words[i] = get(out.data() + 4 * i);
    return n;
}

template <typename T>
int writeMemAP(JTAGEngine *e, std::uint32_t code, std::uint32_t address, unsigned count, const T *elements)
{
    sendWord(e, RqMemAPAddress, address);
    std::vector<std::uint8_t> b(std::size_t(count) * sizeof(T));
    for (unsigned i = 0; i < count; ++i)
        for (unsigned k = 0; k < sizeof(T); ++k)
            b[i * sizeof(T) + k] = std::uint8_t(elements[i] >> 8 * k);
    return int(receiveWord(e, code, b.data(), b.size()));
}

template <typename T>
int readMemAP(JTAGEngine *e, std::uint32_t code, std::uint32_t address, unsigned count, T *elements)
{
    const auto a = wordBytes({address});
    std::vector<std::uint8_t> out(std::size_t(count) * sizeof(T));
    std::size_t got = 0;
    call(e, code, a.data(), a.size(), out.data(), out.size(), &got);
    for (unsigned i = 0; i < count; ++i) {
        T v = 0;
        for (unsigned k = 0; k < sizeof(T); ++k)
            v = T(v | T(out[i * sizeof(T) + k]) << 8 * k);
        elements[i] = v;
    }
    return int(receiveWord(e, RqMemAPResult));
}

} // namespace

unsigned wigglerDivider(std::uint32_t hertz)
{
    const std::uint64_t divider = 600000 / (std::uint64_t(hertz) + 1) + 1;
    return unsigned(std::min<std::uint64_t>(divider, 255));
}

WigglerEngineData *wigglerEngineData(JTAGEngine *engine)
{
    return data(engine);
}

void fillWigglerJTAGEngine(JTAGEngine *e, std::function<std::unique_ptr<WigglerDriverLink>()> openLink)
{
    initJTAGEngine(e);
    auto owned = std::make_unique<WigglerEngineData>();
    WigglerEngineData *d = owned.get();
    d->openLink = std::move(openLink);
    // A read of 10 KiB through the core (its debug status and data bus reads) without regrowth.
    d->recorded.reserve(4096);
    d->answers.reserve(16384);
    e->adapter = std::move(owned);
    e->runBatch = [](JTAGEngine *e, void (*fn)(void *), void *context) { pipelined(e, [&] { fn(context); }); };
    e->open = wigglerOpen;
    e->close = wigglerClose;
    e->configure = wigglerConfigure;
    e->setMaximumFrequency = wigglerSetMaximumFrequency;
    e->getVersion = wigglerGetVersion;
    e->setTDI = [](JTAGEngine *e, int level) { sendWord(e, RqSetTDI, std::uint32_t(level)); };
    e->setTMS = [](JTAGEngine *e, int level) { sendWord(e, RqSetTMS, std::uint32_t(level)); };
    e->clock = [](JTAGEngine *e) { sendWord(e, RqClock, 1); };
    e->clockN = [](JTAGEngine *e, unsigned count) { sendWord(e, RqClock, count); };
    e->readTDO = [](JTAGEngine *e) { return int(receiveWord(e, RqReadTDO)); };
    e->setNSRST = [](JTAGEngine *e, int level) { sendWord(e, RqSetNSRST, std::uint32_t(level)); };
    e->setNTRST = [](JTAGEngine *e, int level) { sendWord(e, RqSetNTRST, std::uint32_t(level)); };
    e->resetTAP = [](JTAGEngine *e) { postRequest(e, RqResetTAP, nullptr, 0); };
    e->scanIR = [](JTAGEngine *e, std::uint8_t instruction) { postRequest(e, RqScanIR, &instruction, 1); };
    e->selectScanChain = [](JTAGEngine *e, std::uint8_t chain) { postRequest(e, RqSelectChain, &chain, 1); };
    e->readDR32 = wigglerReadDR32;
    e->scanDR = wigglerScanDR;
    e->writeInstruction = [](JTAGEngine *e, std::uint32_t instruction, int breakpoint) {
        const auto b = wordBytes({instruction, std::uint32_t(breakpoint)});
        postRequest(e, RqWriteInstruction, b.data(), b.size());
    };
    e->writeDataARM = [](JTAGEngine *e, std::uint32_t word) { sendWord(e, RqWriteDataARM, word); };
    e->writeDataThumb = [](JTAGEngine *e, std::uint32_t word) { sendWord(e, RqWriteDataThumb, word); };
    e->readDataARM = [](JTAGEngine *e) { return receiveWord(e, RqReadDataARM); };
    e->readDataThumb = [](JTAGEngine *e) { return receiveWord(e, RqReadDataThumb); };
    e->executeSystemSpeed = [](JTAGEngine *e, std::uint32_t instruction, int thumb) {
        const auto b = wordBytes({instruction, std::uint32_t(thumb)});
        postRequest(e, RqExecute, b.data(), b.size());
    };
    e->writeICE = [](JTAGEngine *e, unsigned reg, std::uint32_t value) {
        const auto b = wordBytes({reg, value});
        postRequest(e, RqWriteICE, b.data(), b.size());
    };
    e->readICE = [](JTAGEngine *e, unsigned reg) {
        const auto b = wordBytes({reg});
        if (reg != EmbeddedICE::DebugStatus)
            return receiveWord(e, RqReadICE, b.data(), b.size());
        // Inside a memory access the core is guessed back in debug state.
        const Guess back{EmbeddedICE::DebugStateReturned, EmbeddedICE::DebugStateReturned};
        std::uint8_t out[4];
        call(e, RqReadICE, b.data(), b.size(), out, 4, nullptr, &back);
        return get(out);
    };
    e->writeDCC = [](JTAGEngine *e, unsigned count, const std::uint32_t *words) {
        return wordsRequest(e, RqWriteDCC, count, words);
    };
    e->writeDCCNoHandshake = [](JTAGEngine *e, unsigned count, const std::uint32_t *words) {
        return wordsRequest(e, RqWriteDCCNoHandshake, count, words);
    };
    e->readDCC = [](JTAGEngine *e, unsigned count, std::uint32_t *words) { return wordsReply(e, RqReadDCC, count, words); };
    e->dccStatus = [](JTAGEngine *e) { return receiveWord(e, RqDCCStatus); };
    e->xscaleScanIR = [](JTAGEngine *e, std::uint8_t instruction) { postRequest(e, RqXScaleIR, &instruction, 1); };
    e->xscaleSelectDCSR = [](JTAGEngine *e, int holdReset, int externalDebugBreak, std::uint32_t dcsr) {
        const auto b = wordBytes({std::uint32_t(holdReset), std::uint32_t(externalDebugBreak), dcsr, 0});
        postRequest(e, RqXScaleDCSR, b.data(), b.size());
    };
    e->xscaleLoadICache = [](JTAGEngine *e, std::uint32_t address, const std::uint32_t *words, unsigned lines) {
        // At most 64 lines a request.
        for (unsigned first = 0; first < lines; first += MaximumCacheLines) {
            const unsigned n = std::min(MaximumCacheLines, lines - first);
            std::vector<std::uint8_t> b(4 + std::size_t(n) * 32);
            put(b.data(), address + first * 32);
            for (unsigned i = 0; i < n * 8; ++i)
                put(b.data() + 4 + 4 * i, words[std::size_t(first) * 8 + i]);
            postRequest(e, RqXScaleLoadIC, b.data(), b.size());
        }
    };
    e->xscaleReadDBGTX = [](JTAGEngine *e, unsigned count, std::uint32_t *words) {
        return wordsReply(e, RqXScaleReadTX, count, words);
    };
    e->xscaleWriteDBGRX = [](JTAGEngine *e, unsigned count, const std::uint32_t *words) {
        return wordsRequest(e, RqXScaleWriteRX, count, words);
    };
    e->xscaleWriteDBGRXNoHandshake = [](JTAGEngine *e, unsigned count, const std::uint32_t *words) {
        const auto b = wordBytes(words, count);
        postRequest(e, RqXScaleWriteRXNoHandshake, b.data(), b.size());
    };
    e->writeDPAP = [](JTAGEngine *e, std::uint32_t address, std::uint32_t value) {
        const auto b = wordBytes({address, value});
        return int(receiveWord(e, RqWriteDPAP, b.data(), b.size()));
    };
    e->readDPAP = [](JTAGEngine *e, std::uint32_t address, int repeat, std::uint32_t *value) {
        const auto b = wordBytes({address, std::uint32_t(repeat)});
        std::uint8_t out[8];
        call(e, RqReadDPAP, b.data(), b.size(), out, sizeof out);
        *value = get(out);
        return int(get(out + 4));
    };
    e->writeMemAP8 = [](JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint8_t *v) {
        return writeMemAP(e, RqWriteMemAP8, a, n, v);
    };
    e->readMemAP8 = [](JTAGEngine *e, std::uint32_t a, unsigned n, std::uint8_t *v) {
        return readMemAP(e, RqReadMemAP8, a, n, v);
    };
    e->writeMemAP16 = [](JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint16_t *v) {
        return writeMemAP(e, RqWriteMemAP16, a, n, v);
    };
    e->readMemAP16 = [](JTAGEngine *e, std::uint32_t a, unsigned n, std::uint16_t *v) {
        return readMemAP(e, RqReadMemAP16, a, n, v);
    };
    e->writeMemAP32 = [](JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint32_t *v) {
        return writeMemAP(e, RqWriteMemAP32, a, n, v);
    };
    e->readMemAP32 = [](JTAGEngine *e, std::uint32_t a, unsigned n, std::uint32_t *v) {
        sendWord(e, RqMemAPAddress, a);
        return readMemAP(e, RqReadMemAP32, a, n, v);
    };
    // The core's stores to the data bus need no answer before the last; nor do the memory
    // entries but for the core's return to debug state.
    d->storeMultiple = e->storeMultiple;
    e->storeMultiple = [](JTAGEngine *e, unsigned base, std::uint32_t mask, unsigned count, std::uint32_t *values) {
        pipelined(e, [&] { data(e)->storeMultiple(e, base, mask, count, values); });
    };
#define WIGGLER_CORE_MEMORY(entry)                                                                                     \
    d->entry = e->entry;                                                                                               \
    e->entry = CoreMemoryEntry<&WigglerEngineData::entry>::run;
    WIGGLER_CORE_MEMORY(writeMemory8)
    WIGGLER_CORE_MEMORY(readMemory8)
    WIGGLER_CORE_MEMORY(writeMemory16)
    WIGGLER_CORE_MEMORY(readMemory16)
    WIGGLER_CORE_MEMORY(writeMemory32)
    WIGGLER_CORE_MEMORY(readMemory32)
    WIGGLER_CORE_MEMORY(writeMemoryBlock)
    WIGGLER_CORE_MEMORY(readMemoryBlock)
#undef WIGGLER_CORE_MEMORY
}
