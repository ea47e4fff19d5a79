#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// Rules of the main window's stored layout, apart from the window so that they read as data.

// A splitter setting: decimal sizes separated by ","; empty pieces are dropped and a piece that is
// no number counts 0.
QList<int> splitterSizesFromText(const QString &text);

// The four splitters' sizes when nothing is stored, from the screen's width and height.
struct SplitterSizes
{
    QList<int> left;
    QList<int> right;
    QList<int> central;
    QList<int> main;
};
SplitterSizes defaultSplitterSizes(const QRect &screen);

// Where the main window opens: the stored rectangle, or 650 by 440 at (50, 50) when none is stored,
// cut to the desktop. A rectangle that lies on no screen (a monitor since removed) falls back to
// the default place.
QRect startGeometry(const QRect &stored, const QRect &desktop, const QList<QRect> &screens);

// Front-tab entry of a site whose tab group shows no page.
inline QString unsetFrontTab() { return QStringLiteral("<unset>"); }

// The site a dock-site index of a window maps to when the left and right columns trade places;
// Bottom (3), Floating (7) and anything else stay.
int reversedDockSite(int site);
