// Paints every picture of the embedded collection into a folder as <accessor>.png:
//   paint_icons OUTPUT_FOLDER [SHEET.png]
// With a sheet name it also draws every picture at twice its size, named, on one page.
// The committed pictures in ui/base/icons/png are its output; run it again after changing the art.

#include "IconArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QFont>
#include <QHash>
#include <QPainter>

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
        if (!image.save(file, "PNG")) {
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
