#pragma once

#include <QWidget>

// The variables of the current call frame while debugging; filled by the debugger.
class LocalsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit LocalsWindow(QWidget *parent = nullptr);
};
