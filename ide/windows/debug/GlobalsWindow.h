#pragma once

#include <QWidget>

// The program's global variables while debugging; filled by the debugger.
class GlobalsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalsWindow(QWidget *parent = nullptr);
};
