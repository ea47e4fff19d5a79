#pragma once

#include <QWidget>

// The list of the open document windows.
class WindowsWindow : public QWidget
{
    Q_OBJECT

public:
    WindowsWindow(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
};
