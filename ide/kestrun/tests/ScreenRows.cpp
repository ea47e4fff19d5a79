// The rows of a picture in which a colour covers at least a number of pixels, as bands of
// consecutive rows "FIRST-LAST", one line: kestrun_screen_rows PNG RRGGBB MINIMUM. For the desktop
// tests, which find a selection or coloured text on a grabbed screen by it.

#include <QImage>
#include <QString>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    bool ok = false;
    const QRgb colour = QString::fromLatin1(argv[2]).toUInt(&ok, 16) | 0xFF000000u;
    const int minimum = QString::fromLatin1(argv[3]).toInt();
    if (image.isNull() || !ok)
        return 2;
    std::string bands;
    int first = -1;
    for (int y = 0; y <= image.height(); ++y) {
        int n = 0;
        if (y < image.height()) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                n += line[x] == colour;
        }
        if (n >= minimum && first < 0)
            first = y;
        if (n < minimum && first >= 0) {
            bands += (bands.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(y - 1);
            first = -1;
        }
    }
    std::printf("%s\n", bands.c_str());
    return 0;
}
