#include "ide/windows/tools/PropertiesWindow.h"

PropertiesWindow::PropertiesWindow(QWidget *parent) : QWidget(parent)
{
}
