// Load-file writers and readers against the binutils and srecord tools on real ARM images.

#include "ImageTestSupport.h"

#include "debuginfo/BinaryLoadFile.h"
#include "debuginfo/CodeBuffer.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/TextLoadFile.h"

#include <memory>

using namespace imagetest;

namespace {

struct ImageSection
{
    std::uint32_t address; // load address
    const std::uint8_t *data;
    std::uint32_t size;
};

// The sections objcopy writes: allocated, with contents, at their load addresses.
std::vector<ImageSection> loadSections(const ElfImage &image)
{
    std::vector<ImageSection> out;
    for (int i = 0; i < image.sectionCount(); ++i) {
        const Elf32_Shdr *s = image.sectionHeader(i);
        if (!(s->sh_flags & SHF_ALLOC) || s->sh_type == SHT_NOBITS || s->sh_size == 0)
            continue;
        std::uint32_t lma = s->sh_addr;
        for (const auto &seg : image.programSegments()) {
            const Elf32_Phdr *p = seg->header();
            if (p->p_type == PT_LOAD && s->sh_offset >= p->p_offset && s->sh_offset < p->p_offset + p->p_filesz)
                lma = p->p_paddr + (s->sh_offset - p->p_offset);
        }
        out.push_back({lma, image.sectionAt(i)->data(), s->sh_size});
    }
    return out;
}

void feed(CodeBuffer &writer, const std::vector<ImageSection> &sections, std::uint32_t entry)
{
    for (const ImageSection &s : sections) {
        writer.setAddress(s.address);
        for (std::uint32_t i = 0; i < s.size; ++i)
            writer.putByte(s.data[i]);
    }
    writer.finish(entry);
}

// The bytes of a load file from its lowest to its highest address, gaps zero.
QByteArray contiguous(LoadFileInterface &file, std::uint32_t *low = nullptr)
{
    file.sections();
    file.makeContiguous(0);
    const auto &main = file.sections().main;
    EXPECT_EQ(main.size(), 1u);
    if (main.empty())
        return QByteArray();
    if (low)
        *low = main[0]->address();
    return QByteArray(reinterpret_cast<const char *>(main[0]->data()), qsizetype(main[0]->size()));
}

// objcopy starts every section with an address line; TI hex only where the bytes jump.
QByteArray withoutContinuingAddresses(const QByteArray &verilog)
{
    QByteArray out;
    std::uint32_t next = 0;
    bool first = true;
    for (const QByteArray &line : verilog.split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith('@')) {
            const std::uint32_t address = line.mid(1).toUInt(nullptr, 16);
            if (!first && address == next)
                continue;
            first = false;
            next = address;
        } else {
            next += std::uint32_t(line.split(' ').size());
        }
        out += line + '\n';
    }
    return out;
}

QString hex(std::uint32_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

} // namespace

class ImageConversion : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        elf = fixture(GetParam());
        image = std::make_unique<ElfImage>(elf);
        sections = loadSections(*image);
        ASSERT_FALSE(sections.empty());
        low = sections.front().address;
        for (const ImageSection &s : sections)
            low = std::min(low, s.address);
        // The reference image: objcopy's binary starts at the lowest load address.
        run("arm-none-eabi-objcopy", {"-O", "binary", elf, path("ref.bin")});
        binary = readAll(path("ref.bin"));
        ASSERT_FALSE(binary.isEmpty());
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    std::string name(const char *file) const { return local(path(file)); }

    QTemporaryDir dir;
    QString elf;
    std::unique_ptr<ElfImage> image;
    std::vector<ImageSection> sections;
    std::uint32_t low = 0;
    QByteArray binary;
};

TEST_P(ImageConversion, IntelHexMatchesObjcopyBothWays)
{
    run("arm-none-eabi-objcopy", {"-O", "ihex", elf, path("ref.hex")});
    {
        IntelHexBuffer writer(name("ours.hex").c_str());
        feed(writer, sections, image->entryPoint());
    }
    // objcopy adds a start-address record; the writer leaves the entry point out.
    QList<QByteArray> reference;
    for (const QByteArray &line : withoutCarriageReturns(readAll(path("ref.hex"))).split('\n'))
        if (!line.startsWith(":04000005"))
            reference.append(line);
    EXPECT_EQ(readAll(path("ours.hex")), reference.join('\n'));

    IntelHexLoadFile fromObjcopy(name("ref.hex").c_str());
    EXPECT_TRUE(fromObjcopy.hasEntryPoint());
    EXPECT_EQ(fromObjcopy.entryPoint(), image->entryPoint());
    std::uint32_t start = 0;
    EXPECT_EQ(contiguous(fromObjcopy, &start), binary);
    EXPECT_EQ(start, low);

    // srec_cat reads ours to the same image; and its own Intel hex reads back the same.
    run("srec_cat", {path("ours.hex"), "-intel", "-offset", "-" + hex(low), "-o", path("cat.bin"), "-binary"});
    EXPECT_EQ(readAll(path("cat.bin")), binary);
    run("srec_cat", {path("ref.bin"), "-binary", "-offset", hex(low), "-o", path("cat.hex"), "-intel"});
    IntelHexLoadFile fromSrecCat(name("cat.hex").c_str());
    EXPECT_EQ(contiguous(fromSrecCat), binary);
}

TEST_P(ImageConversion, SRecordsMatchObjcopyBothWays)
{
    // The header record carries the file name as given: write both under the same relative name.
    run("arm-none-eabi-objcopy", {"-O", "srec", elf, "img.srec"}, dir.path());
    ASSERT_TRUE(QFile::rename(path("img.srec"), path("ref.srec")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        SRecordBuffer writer("img.srec");
        feed(writer, sections, image->entryPoint());
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
    const QByteArray ours = readAll(path("img.srec"));
    const QByteArray reference = withoutCarriageReturns(readAll(path("ref.srec")));
    // objcopy picks one address width for the whole file; ours fits each record. The images here
    // stay within one width, so the files are the same.
    EXPECT_EQ(ours, reference);

    SRecordLoadFile fromObjcopy(name("ref.srec").c_str());
    EXPECT_TRUE(fromObjcopy.hasEntryPoint());
    EXPECT_EQ(fromObjcopy.entryPoint(), image->entryPoint());
    EXPECT_EQ(contiguous(fromObjcopy), binary);

    run("srec_cat", {path("img.srec"), "-motorola", "-offset", "-" + hex(low), "-o", path("cat.bin"), "-binary"});
    EXPECT_EQ(readAll(path("cat.bin")), binary);
    // srec_cat's records: 32 bytes of data, S3 addresses, a record count.
    run("srec_cat", {path("ref.bin"), "-binary", "-offset", hex(low), "-o", path("cat.srec"), "-motorola",
                     "-address-length=4"});
    SRecordLoadFile fromSrecCat(name("cat.srec").c_str());
    EXPECT_EQ(contiguous(fromSrecCat), binary);
}

TEST_P(ImageConversion, TIHexMatchesVerilogAndSrecCat)
{
    run("arm-none-eabi-objcopy", {"-O", "verilog", elf, path("ref.v")});
    {
        TIHexBuffer writer(name("ours.txt").c_str());
        feed(writer, sections, image->entryPoint());
    }
    const QByteArray ours = readAll(path("ours.txt"));
    // The verilog form is TI hex with eight-digit addresses and without the end line.
    QByteArray verilog = withoutCarriageReturns(readAll(path("ref.v")));
    if (low > 0xFFFFFF) {
        EXPECT_EQ(ours, withoutContinuingAddresses(verilog) + "q\n");
    }
    writeAll(path("ref.txt"), verilog + "q\n");
    TIHexLoadFile fromVerilog(name("ref.txt").c_str());
    EXPECT_EQ(contiguous(fromVerilog), binary);

    run("srec_cat", {path("ours.txt"), "-ti-txt", "-offset", "-" + hex(low), "-o", path("cat.bin"), "-binary"});
    EXPECT_EQ(readAll(path("cat.bin")), binary);
    // srec_cat writes as few address digits as the value needs; an odd count is not a TI hex address
    // line of ours, so its file is placed where the address has four digits.
    run("srec_cat", {path("ref.bin"), "-binary", "-offset", "0x1000", "-o", path("cat.txt"), "-ti-txt"});
    TIHexLoadFile fromSrecCat(name("cat.txt").c_str());
    std::uint32_t start = 0;
    EXPECT_EQ(contiguous(fromSrecCat, &start), binary);
    EXPECT_EQ(start, 0x1000u);
}

TEST_P(ImageConversion, PlainHexAndBinaryRoundTrip)
{
    {
        HexBuffer writer(name("ours.lst").c_str());
        feed(writer, sections, image->entryPoint());
    }
    HexLoadFile listing(name("ours.lst").c_str());
    std::uint32_t start = 0;
    EXPECT_EQ(contiguous(listing, &start), binary);
    EXPECT_EQ(start, low);

    BinaryLoadFile raw(name("ref.bin").c_str());
    raw.setLoadAddress(low);
    ASSERT_EQ(raw.sections().main.size(), 1u);
    EXPECT_EQ(raw.sections().main[0]->address(), low);
    EXPECT_EQ(raw.sections().totalSize(), std::uint32_t(binary.size()));
}

INSTANTIATE_TEST_SUITE_P(Images, ImageConversion,
                         ::testing::Values("cm3.elf", "arm.elf", "thumb_be.elf", "cpp.elf", "big.elf"));
