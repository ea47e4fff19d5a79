/*
 * Turns a memory map, and optionally a section placement file, into a GNU linker script.
 * ScriptWriter emits the memory regions and symbols, collects one PlacementRecord for each
 * section, then writes the records so that a section follows those its address depends on. Errors
 * inside the writer travel as GenerationFailure up to scriptText(), which turns them into a
 * message. generate() puts the text on disk, and isScriptCurrent() compares file times to tell
 * whether that has to be done again.
 */
#include "build/LinkerScriptGenerator.h"

#include "build/Builder.h"
#include "debuginfo/MemoryMap.h"
#include "foundation/FileUtil.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Thrown from any depth of the recursive writer, so that the half-built text is dropped with the
// writer and never reaches the caller.
struct GenerationFailure
{
    QString message;
};

// One section placed in one segment. The records of a segment form a chain through previous, and a
// section without a start address is placed behind its predecessor. The pointers own nothing: the
// records belong to ScriptWriter, the elements to their memory maps.
struct PlacementRecord
{
    PlacementRecord *previous = nullptr;
    MemoryMapElement *section = nullptr;
    MemoryMapElement *segment = nullptr;
    QString name;
    // Set once the section's text is in the output; recursion may reach a record before the main
    // loop does.
    bool done = false;
    // Set while the record is being written; meeting it again in that state means a cycle.
    bool visiting = false;
    // Cleared by addRecord() when another section is chained behind this one.
    bool lastInSegment = true;

    // The output-section name, or with stem set the name without one leading ".".
    QString sectionName(bool stem) const
    {
        // For .data the stem is data, giving symbols such as __data_start__; SIZEOF needs the full
        // name .data.
        if (stem && name.startsWith(QLatin1Char('.')))
            return name.mid(1);
        return name;
    }
};

QString placementName(const QString &name)
{
    // A blank would end the name in the script, so "My RAM" becomes My_RAM.
    QString result = name;
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    return result;
}

QString hex(quint64 value)
{
    // Pads to at least eight digits and adds no 0x: 0x400 gives 00000400, and a value above 32
    // bits simply gets longer.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Keeps a symbol assignment valid when the option is empty.
QString valueOrZero(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

class ScriptWriter
{
public:
    ScriptWriter(const LinkerScriptOptions &options, const MemoryMap &map)
        : m_options(options), m_map(map)
    {
    }

    // Meant to be called once for each writer, as it appends to out and m_records. All records
    // exist before the first is written, because a section may refer to one in a later segment and
    // lastInSegment is settled only when the chains are complete.
    QString write()
    {
        QList<MemoryMapElement *> segments;
        m_map.memorySegments(segments, true);

        out += QStringLiteral("MEMORY\n{\n");
        // The region has no room, so a non-empty section that the linker assigns to it overflows
        // and the link fails.
        if (m_options.checkOverflow)
            out += QStringLiteral("  UNPLACED_SECTIONS (wx) : ORIGIN = 0x100000000, LENGTH = 0\n");
        for (MemoryMapElement *segment : segments) {
            out += QStringLiteral("  ") + placementName(segment->name())
                + (segment->isReadOnlyAccess() ? QStringLiteral(" (rx)") : QStringLiteral(" (wx)"))
                + QStringLiteral(" : ORIGIN = 0x") + hex(segment->address())
                + QStringLiteral(", LENGTH = 0x") + hex(segment->size()) + QStringLiteral("\n");
        }
        out += QStringLiteral("}\n\n");

        const QList<MemoryMapElement *> elements = m_map.allElements();
        for (MemoryMapElement *element : elements) {
            // The absolute address: a "+offset" start is relative to the parent.
            if (element->hasAddressSymbol() && element->hasStart())
                out += element->addressSymbol() + QStringLiteral(" = 0x") + hex(element->address())
                    + QStringLiteral(";\n");
            // The size goes out as the text given in the map, unlike the start, which is written
            // as a resolved number.
            if (element->hasSizeSymbol() && element->hasSize())
                out += element->sizeSymbol() + QStringLiteral(" = ") + element->sizeText()
                    + QStringLiteral(";\n");
        }
        if (!elements.isEmpty())
            out += QStringLiteral("\n");

        out += QStringLiteral("SECTIONS\n{\n");
        for (MemoryMapElement *segment : segments) {
            const QString seg = placementName(segment->name());
            out += QStringLiteral("  __") + seg + QStringLiteral("_segment_start__ = 0x")
                + hex(segment->address()) + QStringLiteral(";\n");
            // The end is exclusive: a segment at 0x20000000 of size 0x8000 ends at 0x20008000. The
            // sum is made in 64 bits, so a segment that reaches the top of a 32-bit address space
            // does not wrap to zero.
            out += QStringLiteral("  __") + seg + QStringLiteral("_segment_end__ = 0x")
                + hex(quint64(segment->address()) + segment->size()) + QStringLiteral(";\n");
        }
        out += QStringLiteral("\n");

        // The entries refer to the strings in m_options and copy nothing.
        const struct {
            const char *symbol;
            const QString &value;
        } sizes[] = {
            {"__STACKSIZE__", m_options.stackSize},     {"__STACKSIZE_IRQ__", m_options.irqStackSize},
            {"__STACKSIZE_FIQ__", m_options.fiqStackSize}, {"__STACKSIZE_SVC__", m_options.svcStackSize},
            {"__STACKSIZE_ABT__", m_options.abtStackSize}, {"__STACKSIZE_UND__", m_options.undStackSize},
            {"__HEAPSIZE__", m_options.heapSize},
        };
        for (const auto &size : sizes)
            out += QStringLiteral("  ") + QLatin1String(size.symbol) + QStringLiteral(" = ")
                + valueOrZero(size.value) + QStringLiteral(";\n");
        out += QStringLiteral("\n");

        for (MemoryMapElement *segment : segments) {
            QList<MemoryMapElement *> sections;
            m_map.programSections(segment, sections, true);
            PlacementRecord *previous = nullptr;
            for (MemoryMapElement *section : sections)
                previous = addRecord(previous, section, segment);
        }

        // Has to come after the map's own sections, since the placed sections are chained behind
        // them.
        if (!m_options.sectionPlacementFile.isEmpty())
            addPlacementFile();

        // Records already written as a dependency of an earlier one return at once.
        for (const auto &record : m_records)
            writeSectionPlacement(record.get());

        out += QStringLiteral("}\n\n");
        return out;
    }

private:
    // The returned pointer stays valid when m_records grows, because the vector moves only the
    // owning pointers and not the records. Pass the result as previous for the next section of the
    // same segment.
    PlacementRecord *addRecord(PlacementRecord *previous, MemoryMapElement *section,
                               MemoryMapElement *segment)
    {
        auto record = std::make_unique<PlacementRecord>();
        record->previous = previous;
        record->section = section;
        record->segment = segment;
        record->name = placementName(section->name());
        if (previous)
            previous->lastInSegment = false;
        m_records.push_back(std::move(record));
        return m_records.back().get();
    }

    void addPlacementFile()
    {
        // The placement document stays alive while its sections are written.
        m_placement = cachedMemoryMap(Path(m_options.sectionPlacementFile));
        if (!m_placement)
            throw GenerationFailure{QStringLiteral("cannot load section placement file: ")
                                    + m_options.sectionPlacementFile};
        QList<MemoryMapElement *> placementSegments;
        m_placement->memorySegments(placementSegments, true);
        for (MemoryMapElement *placementSegment : placementSegments) {
            MemoryMapElement *segment = nullptr;
            // A placement segment may list several names, as in A;B. The first one present in the
            // memory map is used, and having none of them is an error.
            const QStringList names =
                placementSegment->name().split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString &name : names) {
                segment = m_map.findMemorySegment(name);
                if (segment)
                    break;
            }
            if (!segment)
                throw GenerationFailure{QStringLiteral("section placement file referenced segment ")
                                        + placementSegment->name()
                                        + QStringLiteral(" not in memory map file")};
            // Continues the segment's chain, including sections added by an earlier placement
            // segment that resolved to the same one. Without this the first placed section would
            // start at the segment's beginning, over what is there already.
            PlacementRecord *previous = findLastSegmentRecord(segment->name());
            QList<MemoryMapElement *> sections;
            m_placement->programSections(placementSegment, sections, true);
            for (MemoryMapElement *section : sections)
                previous = addRecord(previous, section, segment);
        }
    }

    // Searches backwards, so the result is the end of the chain, or null for a segment without
    // sections.
    PlacementRecord *findLastSegmentRecord(const QString &segmentName) const
    {
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
            if ((*it)->segment->name() == segmentName)
                return it->get();
        return nullptr;
    }

    // With duplicate names the first record added is found.
    PlacementRecord *findPlacementRecord(const QString &name) const
    {
        for (const auto &record : m_records)
            if (record->name == name)
                return record.get();
        return nullptr;
    }

    // The reverse of runin(): finds the sections that are stored elsewhere but run in the named
    // one.
    QList<PlacementRecord *> collectRunInRecords(const QString &sectionName) const
    {
        QList<PlacementRecord *> result;
        for (const auto &record : m_records)
            if (record->section->hasRunin() && record->section->runin() == sectionName)
                result.append(record.get());
        return result;
    }

    static bool hasRuninAttribute(const MemoryMapElement *section) { return section->hasRunin(); }

    // Writes one section after those it depends on. There are three forms: a section with a runin
    // attribute gets separate load and run addresses, a run section reserves room for the sections
    // that run in it, and an ordinary section loads where it runs. In the text, a is the address
    // within the record's own segment and b the run address.
    void writeSectionPlacement(PlacementRecord *r)
    {
        if (r->done)
            return;
        if (r->visiting)
            throw GenerationFailure{QStringLiteral("cyclic memory section dependency with section ")
                                    + r->name};
        r->visiting = true;
        // The address below may use the predecessor's end symbol and size, so the predecessor has
        // to be written first. It can still be open when this call comes from a dependency and not
        // from the main loop.
        if (r->previous && !r->previous->done)
            writeSectionPlacement(r->previous);

        MemoryMapElement *s = r->section;
        MemoryMapElement *g = r->segment;
        const QString sec = r->sectionName(false);
        const QString stem = r->sectionName(true);
        const QString seg = placementName(g->name());
        const bool runin = hasRuninAttribute(s);

        QString a;
        if (s->hasStart()) {
            const quint64 segmentStart = g->address();
            // The start must lie inside the segment, whose end is exclusive: with 0x1000 bytes at
            // 0x8000, 0x8FFF passes and 0x9000 fails.
            if (s->address() < segmentStart || s->address() >= segmentStart + g->size())
                throw GenerationFailure{QStringLiteral("The ") + sec
                                        + QStringLiteral(" section has been placed at an absolute "
                                                         "address outside of its segment range.")};
            a = QStringLiteral("0x") + hex(s->address());
        } else {
            if (r->previous) {
                const PlacementRecord *p = r->previous;
                // The _end__ symbol of a section that runs elsewhere lies at its run address. Its
                // end in this segment is therefore computed from the load start: after .data comes
                // __data_load_start__ + SIZEOF(.data).
                if (hasRuninAttribute(p->section))
                    a = QStringLiteral("__") + p->sectionName(true)
                        + QStringLiteral("_load_start__ + SIZEOF(") + p->sectionName(false)
                        + QStringLiteral(")");
                else
                    a = QStringLiteral("__") + p->sectionName(true) + QStringLiteral("_end__");
            } else {
                a = QStringLiteral("__") + seg + QStringLiteral("_segment_start__");
            }
            // An alignment of 4 after .text gives ALIGN(__text_end__ , 4). A fixed start address
            // is not aligned.
            if (s->hasAlignment() && s->alignment() > 1)
                a = QStringLiteral("ALIGN(") + a + QStringLiteral(" , ")
                    + QString::number(s->alignment()) + QStringLiteral(")");
        }

        const QString q = s->isLoaded() ? QString() : QStringLiteral(" (NOLOAD)");

        QString z;
        // Pads the section up to its given size. MAX keeps the location counter from moving
        // backwards when the contents are larger: with a size of 0x400, contents of 0x100 bytes
        // grow to 0x400, while 0x500 bytes stay as they are.
        if (s->hasSize()) {
            if (s->hasAlignment())
                z = QStringLiteral("    . = ALIGN(MAX(__") + stem + QStringLiteral("_start__ + ")
                    + s->sizeText() + QStringLiteral(" , .), ") + QString::number(s->alignment())
                    + QStringLiteral(");\n");
            else
                z = QStringLiteral("    . = MAX(__") + stem + QStringLiteral("_start__ + ")
                    + s->sizeText() + QStringLiteral(" , .);\n");
        }

        // Run sections cannot be chained: one that receives others may not itself run in a third.
        const QList<PlacementRecord *> runIns = collectRunInRecords(sec);
        if (runin && !runIns.isEmpty())
            throw GenerationFailure{QStringLiteral("run section ") + sec
                                    + QStringLiteral(" cannot have run in sections")};

        // Without a pattern of its own, a section .text collects *(.text).
        const QString input = s->hasInputSections() ? s->inputSections()
                                                    : QStringLiteral("*(") + sec + QStringLiteral(")");

        if (runin) {
            PlacementRecord *rr = findPlacementRecord(s->runin());
            if (!rr)
                throw GenerationFailure{QStringLiteral("cannot find run section ") + s->runin()
                                        + QStringLiteral(" referenced in ") + stem};
            // Only the predecessor is written here, not the run section itself. The run section
            // writes its run-in sections first, so asking for it from here would lead back to this
            // record and be reported as a cycle.
            if (rr->previous && !rr->previous->done)
                writeSectionPlacement(rr->previous);
            MemoryMapElement *rs = rr->section;
            QString b;
            if (rs->hasStart()) {
                // b is worked out from the run section's own start or predecessor, as that section
                // is not in the output yet. All sections that run in it get the same b and so
                // share one address range.
                b = QStringLiteral("0x") + hex(rs->address());
            } else {
                if (rr->previous)
                    b = QStringLiteral("__") + rr->previous->sectionName(true)
                        + QStringLiteral("_end__");
                else
                    b = QStringLiteral("__") + placementName(rr->segment->name())
                        + QStringLiteral("_segment_start__");
                if (rs->hasAlignment())
                    b = QStringLiteral("ALIGN(") + b + QStringLiteral(" , ")
                        + QString::number(rs->alignment()) + QStringLiteral(")");
            }
            out += QStringLiteral("  __") + stem + QStringLiteral("_load_start__ = ") + a
                + QStringLiteral(";\n");
            // The address before the colon is where the section runs; AT gives where its contents
            // are stored.
            out += QStringLiteral("  ") + sec + QStringLiteral(" ") + b + q + QStringLiteral(" : AT(")
                + a + QStringLiteral(")\n");
            out += QStringLiteral("  {\n");
            out += QStringLiteral("    __") + stem + QStringLiteral("_start__ = .;\n");
            out += QStringLiteral("    ") + input + QStringLiteral("\n");
        } else if (!runIns.isEmpty()) {
            // Written first, so that the linker knows their sizes when SIZEOF is evaluated below.
            for (PlacementRecord *x : runIns)
                writeSectionPlacement(x);
            out += QStringLiteral("  ") + sec + QStringLiteral(" ") + a + q + QStringLiteral(" :\n");
            out += QStringLiteral("  {\n");
            out += QStringLiteral("    __") + stem + QStringLiteral("_start__ = .;\n");
            // The sections share the space, so the largest decides: sizes 0x100 and 0x300 reserve
            // 0x300 and not 0x400. The section's own input patterns are not written in this form.
            for (PlacementRecord *x : runIns)
                out += QStringLiteral("    . = MAX(__") + stem + QStringLiteral("_start__ + SIZEOF(")
                    + x->sectionName(false) + QStringLiteral("), .);\n");
        } else {
            out += QStringLiteral("  __") + stem + QStringLiteral("_load_start__ = ") + a
                + QStringLiteral(";\n");
            out += QStringLiteral("  ") + sec + QStringLiteral(" ") + a + q + QStringLiteral(" :\n");
            out += QStringLiteral("  {\n");
            out += QStringLiteral("    __") + stem + QStringLiteral("_start__ = .;\n");
            out += QStringLiteral("    ") + input + QStringLiteral("\n");
        }

        // The padding has to follow the contents but stay inside the braces to count towards
        // SIZEOF.
        out += z + QStringLiteral("  }\n");
        out += QStringLiteral("  __") + stem + QStringLiteral("_end__ = __") + stem
            + QStringLiteral("_start__ + SIZEOF(") + sec + QStringLiteral(");\n\n");
        if (runin)
            out += QStringLiteral("  __") + stem + QStringLiteral("_load_end__ = __") + stem
                + QStringLiteral("_load_start__ + SIZEOF(") + sec + QStringLiteral(");\n\n");
        // Built from a and not from _end__, which for a section with a runin attribute would point
        // into the segment it runs in.
        if (r->lastInSegment)
            out += QStringLiteral("  __") + seg + QStringLiteral("_segment_used_end__ = ") + a
                + QStringLiteral(" + SIZEOF(") + sec + QStringLiteral(");\n\n");

        if (m_options.checkOverflow) {
            const QString tooLarge = QStringLiteral("\"error: ") + sec
                + QStringLiteral(" is too large to fit in ") + seg + QStringLiteral(" memory segment\"");
            // Compared with <=, so a section may fill its segment to the last byte.
            const QString segmentEnd = QStringLiteral("(__") + seg + QStringLiteral("_segment_start__ + 0x")
                + hex(g->size()) + QStringLiteral(")");
            // The record's segment holds the stored copy, so it is the load range that is checked
            // against it.
            if (runin) {
                const QString loadEnd = QStringLiteral("(__") + stem
                    + QStringLiteral("_load_start__ + SIZEOF(") + sec + QStringLiteral("))");
                out += QStringLiteral("  . = ASSERT(") + loadEnd + QStringLiteral(" >= __") + seg
                    + QStringLiteral("_segment_start__ && ") + loadEnd + QStringLiteral(" <= ")
                    + segmentEnd + QStringLiteral(" , ") + tooLarge + QStringLiteral(");\n\n");
            } else {
                out += QStringLiteral("  . = ASSERT(__") + stem + QStringLiteral("_end__ >= __") + seg
                    + QStringLiteral("_segment_start__ && __") + stem + QStringLiteral("_end__ <= ")
                    + segmentEnd + QStringLiteral(" , ") + tooLarge + QStringLiteral(");\n\n");
            }
            // Only a fixed start can collide with the predecessor; other sections are placed
            // behind it. For a section with a runin attribute the load symbols are compared, as
            // those lie in this segment.
            if (r->previous && s->hasStart()) {
                const PlacementRecord *p = r->previous;
                const QString ps = p->sectionName(true)
                    + (hasRuninAttribute(p->section) ? QStringLiteral("_load") : QString());
                const QString rs = stem + (runin ? QStringLiteral("_load") : QString());
                out += QStringLiteral("  . = ASSERT(__") + ps + QStringLiteral("_end__ <= __") + rs
                    + QStringLiteral("_start__ , \"error: section ") + p->sectionName(false)
                    + QStringLiteral(" overlaps absolute placed section ") + sec
                    + QStringLiteral("\");\n\n");
            }
        }

        // Reached only on success. After a failure the flags stay as they are, which does no harm
        // because scriptText() discards the writer.
        r->visiting = false;
        r->done = true;
    }

    // Both references must outlive the writer; scriptText() holds the map for the whole call.
    const LinkerScriptOptions &m_options;
    const MemoryMap &m_map;
    std::shared_ptr<MemoryMap> m_placement;
    // Kept in the order of adding, which the main loop and both searches rely on.
    std::vector<std::unique_ptr<PlacementRecord>> m_records;
    QString out;
};

} // namespace

// On success only text is assigned, on failure only message; the other argument keeps its value.
bool LinkerScriptGenerator::scriptText(const LinkerScriptOptions &options, QString &text,
                                       QString &message)
{
    const std::shared_ptr<MemoryMap> map = cachedMemoryMap(Path(options.memoryMapFile));
    if (!map) {
        message = QStringLiteral("cannot load memory map file: ") + options.memoryMapFile;
        return false;
    }
    try {
        ScriptWriter writer(options, *map);
        text = writer.write();
    } catch (const GenerationFailure &failure) {
        message = failure.message;
        return false;
    }
    return true;
}

bool LinkerScriptGenerator::generate(const LinkerScriptOptions &options, Builder *builder)
{
    const std::shared_ptr<MemoryMap> map = cachedMemoryMap(Path(options.memoryMapFile));
    if (!map) {
        builder->error(QStringLiteral("cannot load memory map file: ") + options.memoryMapFile);
        return false;
    }
    builder->info(QStringLiteral("Generating linker script"));
    QString text;
    QString message;
    if (scriptText(options, text, message)) {
        // A failed write falls through to the same clean-up as a failed generation.
        if (writeFileAtomically(options.scriptFile, text.toUtf8()))
            return true;
        message = QStringLiteral("cannot write linker script: ") + options.scriptFile;
    }
    // A stale script must not be taken for an up-to-date one later.
    if (QFile::exists(options.scriptFile))
        QFile::remove(options.scriptFile);
    builder->error(message);
    return false;
}

// Returns seconds since the epoch, or -1 when the map cannot be loaded or has no root. Besides the
// root it looks at the root's direct children that have an import link, so a change in an imported
// map counts too.
qint64 LinkerScriptGenerator::newestSourceTime(const QString &memoryMapFile)
{
    const std::shared_ptr<MemoryMap> map = cachedMemoryMap(Path(memoryMapFile));
    const MemoryMapElement *root = map ? map->root() : nullptr;
    if (!root)
        return -1;
    qint64 newest = root->modificationTime();
    for (const MemoryMapElement *c = root->firstChildElement(); c; c = c->nextSiblingElement())
        if (c->importLink())
            newest = std::max(newest, c->modificationTime());
    return newest;
}

// Judges by file times alone; the option values play no part in the answer.
bool LinkerScriptGenerator::isScriptCurrent(const LinkerScriptOptions &options)
{
    const QFileInfo script(options.scriptFile);
    if (!script.exists())
        return false;
    const qint64 scriptTime = script.lastModified().toSecsSinceEpoch();
    const qint64 mapTime = newestSourceTime(options.memoryMapFile);
    // Times are whole seconds, so a map saved in the same second as the script may be the newer
    // one. Equal times therefore count as out of date: map 1000 and script 1000 give false, map
    // 999 gives true if there is no placement file.
    if (mapTime < 0 || mapTime >= scriptTime)
        return false;
    if (options.sectionPlacementFile.isEmpty())
        return true;
    const qint64 placementTime = newestSourceTime(options.sectionPlacementFile);
    // The -1 of a placement file that cannot be loaded also makes the script out of date, so
    // generate() runs and reports the error.
    return placementTime >= 0 && placementTime < scriptTime;
}
