#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

#include <optional>

// Makes the disabled variant of every icon: a flat silhouette in the Dark colour of the main
// widget's palette, white and light-grey pixels dropped. Every other variant is the toolkit's.
class VeskIconFactory
{
public:
    VeskIconFactory();
    virtual ~VeskIconFactory();

    // A disabled, off pixmap of the icon; nothing for every other variant and while a disabled
    // pixmap is being made.
    virtual std::optional<QPixmap> createPixmap(const QIcon &icon, const QSize &size, QIcon::Mode mode,
                                                QIcon::State state);

    static QPixmap makeDisabledPixmap(const QPixmap &pixmap, const QPalette &palette);
    // The palette of the application's main widget (the application palette without one).
    static QPalette mainPalette();

    // The factory the style asks for disabled icons; not owned; null for the toolkit's own.
    static void installDefaultFactory(VeskIconFactory *factory);
    static VeskIconFactory *defaultFactory();
    static bool isMakingDisabledPixmap();
};
