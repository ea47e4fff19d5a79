#pragma once

#include <QWidget>

// The threads of the program under debug; filled by the debugger.
class ThreadsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadsWindow(QWidget *parent = nullptr);
};
