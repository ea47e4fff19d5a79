#include "ui/controls/ColorPalette.h"

#include <QHash>

#include <array>

namespace {

struct PaletteRow
{
    const char *name;
    int red, green, blue;
};

// Row by row, 8 columns to a row.
constexpr PaletteRow paletteTable[PaletteColorCount] = {
    {"Black", 0, 0, 0},           {"Brown", 153, 51, 0},          {"Olive Green", 51, 51, 0},
    {"Dark Green", 0, 51, 0},     {"Dark Teal", 0, 51, 102},      {"Dark Blue", 0, 0, 128},
    {"Indigo", 51, 51, 153},      {"Gray-80%", 51, 51, 51},       {"Dark Red", 128, 0, 0},
    {"Orange", 255, 102, 0},      {"Dark Yellow", 128, 128, 0},   {"Green", 0, 128, 0},
    {"Teal", 0, 128, 128},        {"Blue", 0, 0, 255},            {"Blue-Gray", 102, 102, 153},
    {"Grey-50%", 128, 128, 128},  {"Red", 255, 0, 0},             {"Light Orange", 255, 153, 0},
    {"Lime", 153, 204, 0},        {"Sea Green", 51, 153, 102},    {"Aqua", 51, 204, 204},
    {"Light Blue", 51, 102, 255}, {"Violet", 128, 0, 128},        {"Gray-40%", 153, 153, 153},
    {"Pink", 255, 0, 255},        {"Gold", 255, 204, 0},          {"Yellow", 255, 255, 0},
    {"Bright Green", 0, 255, 0},  {"Turquoise", 0, 255, 255},     {"Sky Blue", 0, 204, 255},
    {"Plum", 153, 51, 102},       {"Grey-25%", 192, 192, 192},    {"Rose", 255, 153, 204},
    {"Tan", 255, 204, 153},       {"Light Yellow", 255, 255, 153}, {"Light Green", 204, 255, 204},
    {"Light Turquoise", 204, 255, 255}, {"Pale Blue", 153, 204, 255}, {"Lavender", 204, 153, 255},
    {"White", 255, 255, 255},
};

std::array<QColor, PaletteColorCount> &paletteArray()
{
    static std::array<QColor, PaletteColorCount> colors;
    return colors;
}

QHash<QRgb, QString> &nameMap()
{
    static QHash<QRgb, QString> names;
    return names;
}

} // namespace

void initColorPalette()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int i = 0; i < PaletteColorCount; ++i) {
        const PaletteRow &row = paletteTable[i];
        definePaletteColor(QColor(row.red, row.green, row.blue), i, QString::fromLatin1(row.name));
    }
}

void definePaletteColor(const QColor &color, int index, const QString &name)
{
    if (index >= 0 && index < PaletteColorCount)
        paletteArray()[static_cast<size_t>(index)] = color;
    registerPaletteColorName(color, name);
}

void registerPaletteColorName(const QColor &color, const QString &name)
{
    nameMap().insert(color.rgb(), name);
}

QString paletteColorName(const QColor &color)
{
    initColorPalette();
    const auto it = nameMap().constFind(color.rgb());
    if (it != nameMap().constEnd())
        return it.value();
    return QStringLiteral("RGB(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QList<QColor> paletteColors()
{
    static const QList<QColor> colors = [] {
        initColorPalette();
        return QList<QColor>(paletteArray().begin(), paletteArray().end());
    }();
    return colors;
}
