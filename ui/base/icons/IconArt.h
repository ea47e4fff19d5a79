#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

// One picture of the collection: its accessor's name and how to paint it.
struct IconRecipe
{
    const char *name;
    void (*paint)(QPainter &p);
};

const IconRecipe *iconRecipes(int *count);
// The large new-file pictures are drawn on the 16-unit grid and scaled; all others at their size.
bool iconPaintsOnGrid(QSize size);
QImage paintIcon(const IconRecipe &recipe, QSize size);
