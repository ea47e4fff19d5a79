// Paints every picture of the embedded collection into a folder as <accessor>.png:
//   paint_icons OUTPUT_FOLDER [SHEET.png]
// With a sheet name it also draws every picture at twice its size, named, on one page.
// The committed pictures in ui/base/icons/png are its output; run it again after changing the art.

#include "IconArt.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QtEndian>

#include <array>
#include <cstdio>

namespace {

struct Entry
{
    const char *name;
    int width, height;
};

constexpr Entry entries[] = {
#define KESTRUN_ICON(name, width, height) {#name, width, height},
#include "ui/base/EmbeddedIcons.def"
#undef KESTRUN_ICON
};

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    png += bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// A picture without transparency as 8-bit RGB whose rows are stored unfiltered: the program
// decodes it once at every start, and unfiltered rows of these pictures both decode faster and,
// compressed, come out smaller than the filtered ones the image writer chooses.
bool saveOpaque(const QImage &image, const QString &file)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    rows.reserve((rgb.width() * 3 + 1) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        rows += '\0'; // filter type: none
        rows += QByteArray(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    QByteArray header = bigEndian(quint32(rgb.width())) + bigEndian(quint32(rgb.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, filters, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(rows, 9).mid(4)); // a zlib stream after qCompress's length
    appendChunk(png, "IEND", QByteArray());
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(png) == png.size() && out.flush();
}

bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: paint_icons OUTPUT_FOLDER [SHEET.png]\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "paint_icons: cannot make %s\n", argv[1]);
        return 1;
    }
    int count = 0;
    const IconRecipe *recipes = iconRecipes(&count);
    QHash<QByteArray, const IconRecipe *> byName;
    for (int i = 0; i < count; ++i) {
        if (byName.contains(recipes[i].name)) {
            std::fprintf(stderr, "paint_icons: %s painted twice\n", recipes[i].name);
            return 1;
        }
        byName.insert(recipes[i].name, &recipes[i]);
    }
    int failures = 0;
    constexpr int columns = 12, cellWidth = 120, cellHeight = 84;
    const int cells = int(std::size(entries)) - 1;  // the splash picture goes below the grid
    QImage sheet(columns * cellWidth, (cells + columns - 1) / columns * cellHeight + 320, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter sheetPainter(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    sheetPainter.setFont(font);
    int cell = 0;
    for (const Entry &e : entries) {
        const IconRecipe *recipe = byName.take(e.name);
        if (!recipe) {
            std::fprintf(stderr, "paint_icons: no art for %s\n", e.name);
            ++failures;
            continue;
        }
        const QImage image = paintIcon(*recipe, QSize(e.width, e.height));
        if (e.width > 100) {
            sheetPainter.drawImage(QPoint(10, sheet.height() - 315), image);
        } else {
            const QRect r((cell % columns) * cellWidth, (cell / columns) * cellHeight, cellWidth, cellHeight);
            sheetPainter.drawImage(QRect(r.center().x() - e.width, r.top() + 6, e.width * 2, e.height * 2), image);
            sheetPainter.drawText(r.adjusted(2, 0, -2, -4), Qt::AlignHCenter | Qt::AlignBottom,
                                  QString::fromLatin1(e.name + 4));
            ++cell;
        }
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(e.name) + QStringLiteral(".png");
        if (!(isOpaque(image) ? saveOpaque(image, file) : image.save(file, "PNG"))) {
            std::fprintf(stderr, "paint_icons: cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        std::fprintf(stderr, "paint_icons: art for %s, which the collection does not name\n", it.key().constData());
        ++failures;
    }
    sheetPainter.end();
    if (argc == 3 && !sheet.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "paint_icons: cannot write %s\n", argv[2]);
        ++failures;
    }
    return failures ? 1 : 0;
}
