#pragma once

#include <QWidget>

// The target interfaces the IDE can debug on, kept in the user's list of targets.
class TargetWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TargetWindow(QWidget *parent = nullptr);
    ~TargetWindow() override;

    // Loads the user's list of targets; throws HException when it cannot be read.
    virtual void load();
};

extern TargetWindow *targetWindow;
