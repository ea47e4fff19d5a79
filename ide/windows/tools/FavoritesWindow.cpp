#include "ide/windows/tools/FavoritesWindow.h"

FavoritesWindow::FavoritesWindow(QWidget *parent) : QWidget(parent)
{
}
