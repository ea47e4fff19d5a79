#pragma once

#include <QWidget>

// The properties of the object selected in the project or targets window.
class PropertiesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PropertiesWindow(QWidget *parent = nullptr);
};
