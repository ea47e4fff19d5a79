#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

// The pictures built into the program, one accessor per picture (EmbeddedIcons.def). Each hands out
// the one shared pixmap of its picture, decoded from the embedded PNG on the first call and kept
// for the rest of the process (or until released); it is never null (a picture that does not decode stays a null
// pixmap). Callers copy it into the form they need and never change or delete it.

#define KESTRUN_ICON(name, width, height) QPixmap *name();
#include "ui/base/EmbeddedIcons.def"
#undef KESTRUN_ICON

struct EmbeddedIcon
{
    const char *name;
    QSize size;
    QPixmap *(*pixmap)();
};

// A PNG file (or resource) read as PNG only, without the toolkit's image-format plug-ins; a null
// image if it does not decode.
QImage readPngImage(const QString &path);

// Frees the decoded picture of a large pixmap no longer shown (the splash screen's); the object
// stays, and the next call of its accessor decodes the picture into it again.
void releaseEmbeddedPixmap(QPixmap *pixmap);

// Every picture of the collection, in its order.
const EmbeddedIcon *embeddedIcons(int *count);
