// Minimal forms of what other areas of the main window give, until they land.

#include "ide/mainwindow/VeskWindow.h"

#include "ui/widgets/WindowHost.h"

#include <QMdiArea>

