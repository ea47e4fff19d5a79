// Download, upload and verify of program images through the target's loader memory.
#include "target/TargetInterface.h"

#include "target/TargetMemoryInterface.h"
#include "target/UploadLoadFileSection.h"

#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"
#include "ui/base/DisplayText.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "foundation/PropertyClass.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Zero bytes that a section without data is verified against.
constexpr std::uint32_t ZeroPiece = 4096;
// verifyPass() limits its step to ZeroPiece when a section has no data, so a comparison does not
// read past this array.
const std::uint8_t zeros[ZeroPiece] = {};

// Finds the position of the setting's text in its list of enumerates. Index 1 is the fallback when
// there are no settings, no property class or no matching text.
int sizeUnitIndex()
{
    if (!environmentSettings)
        return 1;
    const EnvironmentPropertyValue *value = environmentSettings->value(EnvironmentSetting::SizeDisplayUnit);
    if (!value || !value->propertyClass())
        return 1;
    const int index = value->propertyClass()->enumerates().indexOf(value->valueText());
    return index < 0 ? 1 : index;
}

QString quotedFileName(const QString &filePath)
{
    return leftDoubleQuote() + QFileInfo(filePath).fileName() + rightDoubleQuote();
}

// Pass 0 selects the main sections and any other pass the secondary ones. The pass methods choose
// their memory interface by the same test, so the two mappings have to change together.
const std::vector<LoadFileSections::Section> &sectionsOf(LoadFileInterface *loadFile, int pass)
{
    LoadFileSections &sections = loadFile->sections();
    return pass == 0 ? sections.main : sections.second;
}

// Must cover the same sections as sectionsOf(), because the total is the progress range and also
// decides which programmed block counts as the last one.
std::uint32_t totalOf(LoadFileInterface *loadFile, int pass)
{
    LoadFileSections &sections = loadFile->sections();
    return pass == 0 ? sections.totalSize() : sections.secondaryTotalSize();
}

// Releases the loader on the failure path; a second failure there must not hide the first.
template <typename F>
void quietly(F f)
{
    try {
        f();
    } catch (...) {
    }
}

// Stops the loader after the end line; when that fails the work did not complete after all
// (a loader that cannot be ended may not have committed the last bytes), so the log says so.
void unloadAfterEnd(TargetInterface *target, const char *failedText, bool failureLogged)
{
    try {
        target->unloadLoader();
    } catch (...) {
        // verify() sets failureLogged after a mismatch, since its failure line is already out;
        // this keeps the log from showing it twice.
        if (!failureLogged)
            emit target->message(QString::fromLatin1(failedText), TargetLogLevel::Failure);
        // The caller still gets the exception, even though a completion message may already have
        // been logged.
        throw;
    }
}

} // namespace

namespace {

// The section's log line: "<verb> %1 of addresses %2 %3 %4" or with the name before "addresses".
QString sectionLine(TargetInterface *target, const char *unnamed, const char *named,
                    const LoadFileSectionInterface *section)
{
    const QString size = byteSizeText(section->size(), sizeUnitIndex());
    const QString first = target->addressText(section->address());
    // The last address is inclusive: address 0x1000 with size 0x200 is shown as ending at 0x11FF.
    const QString last = target->addressText(section->address() + section->size() - 1);
    const QString name = QString::fromUtf8(section->name());
    if (name.isEmpty())
        return QString::fromLatin1(unnamed).arg(size, first, emDash(), last);
    // Passing all values in one arg() call replaces them in a single pass, so a section name that
    // contains a marker such as %3 is not expanded again.
    return QString::fromLatin1(named).arg(size, name, first, emDash(), last);
}

} // namespace

// Throws for the first section that lies outside the memory ranges. A memory that is absent or
// describes no ranges is skipped, so its sections go unchecked.
void TargetInterface::checkLoadSectionFits(LoadFileInterface *loadFile)
{
    for (int pass = 0; pass < 2; ++pass) {
        TargetMemoryInterface *memory = pass == 0 ? loaderMemoryInterface() : secondaryMemoryInterface();
        if (!memory)
            continue;
        const MemoryRangeList &ranges = memory->memoryRanges();
        if (ranges.empty())
            continue;
        for (const LoadFileSections::Section &owned : sectionsOf(loadFile, pass)) {
            const LoadFileSectionInterface *section = owned.get();
            const std::uint32_t first = section->address();
            // The sum is done in 64 bits to catch a section that runs past the address space:
            // 0xFFFFFFF0 with size 0x20 ends at 0x10000000F, while the 32-bit value would wrap to
            // 0xF. An empty section is checked as its single start address.
            const std::uint64_t last64 = std::uint64_t(first) + section->size() - (section->size() ? 1 : 0);
            const std::uint32_t last = std::uint32_t(last64);
            if (last64 > 0xFFFFFFFFu || !findRange(ranges, first, last)) {
                char text[96];
                std::snprintf(text, sizeof text, "The 0x%08X - 0x%08X load section does not fit the target description.",
                              first, last);
                throw HException(text);
            }
        }
    }
}

// Erases for all sections of one memory before programming the first. An erase can cover more than
// was asked for, so erasing between sections could wipe bytes just written. Without the memory
// interface the pass does nothing.
void TargetInterface::downloadPass(int pass, LoadFileInterface *loadFile)
{
    TargetMemoryInterface *memory = pass == 0 ? loaderMemoryInterface() : secondaryMemoryInterface();
    if (!memory)
        return;
    const std::vector<LoadFileSections::Section> &sections = sectionsOf(loadFile, pass);
    const std::uint32_t total = totalOf(loadFile, pass);

    // With nothing to program nothing is erased either, not even when loaderEraseAll() is set.
    if (memory->isErasable() && total != 0) {
        if (!loaderEraseAll()) {
            emit progress(0, int(total), "Erasing", "bytes");
            memory->beginErase();
            // Collects the ranges that eraseBytes() reports, so that a later section sharing a
            // block with an earlier one does not erase it again.
            MemoryRangeList erased;
            std::uint32_t done = 0;
            for (const LoadFileSections::Section &owned : sections) {
                const LoadFileSectionInterface *section = owned.get();
                emit message(sectionLine(this, "Erasing %1 of addresses %2 %3 %4",
                                         "Erasing %1 of %2 addresses %3 %4 %5", section));
                std::uint32_t address = section->address();
                std::uint32_t remaining = section->size();
                while (remaining != 0) {
                    std::uint32_t step;
                    if (const MemoryRange *range = findRange(erased, address)) {
                        // Skips to the end of the erased range or of the section, whichever comes
                        // first. With 0x0000 to 0x0FFF erased, address 0x0F00 and 0x300 bytes
                        // remaining, the step is 0x100 and the next turn erases from 0x1000. The
                        // 64-bit sum keeps a range over the full address space from getting length
                        // 0.
                        step = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(range->high) - address + 1, remaining));
                    } else {
                        step = std::min(remaining, memory->maximumEraseSize());
                        // Preset to the request, so that these hold the requested range if the
                        // call leaves them as they are.
                        std::uint32_t erasedStart = address, erasedCount = step;
                        memory->eraseBytes(address, step, &erasedStart, &erasedCount);
                        // A count of 0 has no last address; start + count - 1 would fall below the
                        // start.
                        if (erasedCount != 0)
                            addRange(erased, erasedStart, erasedStart + erasedCount - 1, true);
                    }
                    done += step;
                    address += step;
                    remaining -= step;
                    emit progress(int(done), -1, nullptr, nullptr);
                }
            }
            memory->endErase();
        } else {
            // The full erase reports no steps in between, so progress goes from 0 straight to the
            // total.
            emit progress(0, int(total), pass == 0 ? "Erasing entire FLASH memory" : "Erasing entire EEPROM memory",
                          nullptr);
            memory->eraseAll();
            emit progress(int(total), -1, nullptr, nullptr);
        }
    }

    // Programming counts from zero again, since erasing has already run the progress up to the
    // same total.
    std::uint32_t done = 0;
    if (total != 0)
        emit progress(0, int(total), "Programming", "bytes");
    for (const LoadFileSections::Section &owned : sections) {
        const LoadFileSectionInterface *section = owned.get();
        emit message(sectionLine(this, "Programming %1 of addresses %2 %3 %4",
                                 "Programming %1 of %2 addresses %3 %4 %5", section));
        std::uint32_t address = section->address();
        std::uint32_t remaining = section->size();
        const std::uint8_t *data = section->data();
        while (remaining != 0) {
            std::uint32_t step;
            // A section without data is filled with zeros on the target; verifyPass() compares it
            // against zeros accordingly.
            if (!data) {
                step = std::min(remaining, memory->maximumFillSize());
                memory->fillBytes(address, step, 0);
            } else {
                step = std::min(remaining, memory->maximumProgramSize());
                // The last argument marks the block that completes the pass. Because done runs
                // across sections, the end of an earlier section does not set it: with sections of
                // 0x100 and 0x200 bytes it becomes true when done + step reaches 0x300.
                memory->programBytes(address, step, data, done + step == total);
                data += step;
            }
            address += step;
            done += step;
            remaining -= step;
            emit progress(int(done), -1, nullptr, nullptr);
        }
    }
}

// The loader has to be running before memory is touched, and the fit check comes before the first
// erase, so an image that does not fit leaves the target's contents alone.
void TargetInterface::download(LoadFileInterface *loadFile, const QString &filePath, bool checkFit)
{
    try {
        loadLoader();
        if (checkFit)
            checkLoadSectionFits(loadFile);
        emit beginGroup(QStringLiteral("Downloading ") + quotedFileName(filePath) + QStringLiteral(" to ") + objectName(),
                        TargetLogLevel::Success);
        downloadPass(0, loadFile);
        downloadPass(1, loadFile);
    } catch (...) {
        quietly([this] { unloadLoader(); });
        emit endGroup(QString());
        emit message(QStringLiteral("Download failed"), TargetLogLevel::Failure);
        // Any exception inside quietly() is finished by now, so the bare throw passes on the
        // original one.
        throw;
    }
    emit endGroup(QString());
    emit message(QStringLiteral("Download complete"), TargetLogLevel::Success);
    // Kept outside the try block: a failure here must not unload a second time or close the log
    // group again.
    unloadAfterEnd(this, "Download failed", false);
}

// Takes the result so far and returns it, turned to false by the first mismatch. After a mismatch
// in pass 0, pass 1 therefore compares nothing.
bool TargetInterface::verifyPass(int pass, LoadFileInterface *loadFile, bool result)
{
    TargetMemoryInterface *memory = pass == 0 ? loaderMemoryInterface() : secondaryMemoryInterface();
    if (!memory)
        return result;
    const std::uint32_t total = totalOf(loadFile, pass);
    std::uint32_t done = 0;
    if (total != 0)
        emit progress(0, int(total), "Verifying", "bytes");
    for (const LoadFileSections::Section &owned : sectionsOf(loadFile, pass)) {
        const LoadFileSectionInterface *section = owned.get();
        if (!result)
            break;
        emit message(sectionLine(this, "Verifying %1 of addresses %3 %4 %5",
                                 "Verifying %1 of %2 addresses %3 %4 %5", section));
        std::uint32_t address = section->address();
        std::uint32_t remaining = section->size();
        const std::uint8_t *data = section->data();
        while (remaining != 0) {
            // a section without bytes was written as zeros
            std::uint32_t step = std::min(remaining, memory->maximumVerifySize());
            // With 10000 bytes left and a maximum verify size of 8192, a section without data is
            // compared in steps of 4096, 4096 and 1808.
            if (!data)
                step = std::min(step, ZeroPiece);
            if (!memory->verifyBytes(address, step, data ? data : zeros)) {
                // The remaining bytes will not be compared, so progress is moved to its end.
                emit progress(int(total), -1, nullptr, nullptr);
                result = false;
                // Leaves just the inner loop; the test of result at the top of the outer loop then
                // stops the remaining sections.
                break;
            }
            address += step;
            if (data)
                data += step;
            done += step;
            remaining -= step;
            emit progress(int(done), -1, nullptr, nullptr);
        }
    }
    return result;
}

// A mismatch is an ordinary false result, while a failure of the loader or the memory access is an
// exception. The loader is unloaded on both paths.
bool TargetInterface::verify(LoadFileInterface *loadFile, const QString &filePath)
{
    bool result = true;
    try {
        loadLoader();
        emit beginGroup(QStringLiteral("Verifying ") + quotedFileName(filePath) + QStringLiteral(" on ") + objectName(),
                        TargetLogLevel::Success);
        result = verifyPass(0, loadFile, result);
        result = verifyPass(1, loadFile, result);
    } catch (...) {
        quietly([this] { unloadLoader(); });
        emit endGroup(QString());
        emit message(QStringLiteral("Verify failed"), TargetLogLevel::Failure);
        throw;
    }
    emit endGroup(QString());
    if (result)
        emit message(QStringLiteral("Verify complete"), TargetLogLevel::Success);
    else
        emit message(QStringLiteral("Verify failed"), TargetLogLevel::Failure);
    unloadAfterEnd(this, "Verify failed", !result);
    return result;
}

// Uses the load file as a map of what to read: name, address and size come from its sections,
// their data is ignored, and the bytes come from the target.
void TargetInterface::uploadPass(int pass, LoadFileInterface *loadFile, LoadFileSections &output)
{
    TargetMemoryInterface *memory = pass == 0 ? loaderMemoryInterface() : secondaryMemoryInterface();
    if (!memory)
        return;
    const std::uint32_t total = totalOf(loadFile, pass);
    std::uint32_t done = 0;
    if (total != 0)
        emit progress(0, int(total), "Uploading", "bytes");
    for (const LoadFileSections::Section &owned : sectionsOf(loadFile, pass)) {
        const LoadFileSectionInterface *section = owned.get();
        emit message(QStringLiteral("uploading section ") + QString::fromUtf8(section->name())
                     + QStringLiteral(": size 0x") + QString::number(section->size(), 16)
                     + QStringLiteral(", addr 0x") + QString::number(section->address(), 16));
        // The copy is handed to output after its last block has been read. If readBlock() throws,
        // the partly filled section is freed here and does not reach output.
        auto copy = std::make_unique<UploadLoadFileSection>(section->name(), section->address(), section->size());
        std::uint32_t address = section->address();
        std::uint32_t remaining = section->size();
        std::uint8_t *buffer = copy->buffer();
        while (remaining != 0) {
            const std::uint32_t step = std::min(remaining, memory->maximumReadBlockSize());
            memory->readBlock(address, step, buffer);
            address += step;
            buffer += step;
            done += step;
            remaining -= step;
            emit progress(int(done), -1, nullptr, nullptr);
        }
        if (pass == 0)
            output.addSection(std::move(copy));
        else
            output.addSecondarySection(std::move(copy));
    }
}

// When this throws, output keeps the sections that were completed before the failure.
void TargetInterface::upload(LoadFileInterface *loadFile, const QString &filePath, LoadFileSections &output)
{
    try {
        loadLoader();
        emit beginGroup(QStringLiteral("Uploading ") + QFileInfo(filePath).fileName() + QStringLiteral(" from ")
                            + objectName(),
                        TargetLogLevel::Success);
        uploadPass(0, loadFile, output);
        uploadPass(1, loadFile, output);
    } catch (...) {
        quietly([this] { unloadLoader(); });
        emit endGroup(QString());
        emit message(QStringLiteral("Upload failed"), TargetLogLevel::Failure);
        throw;
    }
    emit endGroup(QString());
    emit message(QStringLiteral("Upload complete"), TargetLogLevel::Success);
    unloadAfterEnd(this, "Upload failed", false);
}
