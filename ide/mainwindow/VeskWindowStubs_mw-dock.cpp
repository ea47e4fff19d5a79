#include "ide/mainwindow/VeskWindow.h"

// Stand-ins for operations other areas of the window own, until they land.
