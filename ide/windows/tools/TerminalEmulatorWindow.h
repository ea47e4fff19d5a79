#pragma once

#include <QWidget>

// The serial terminal: a text terminal on one of the host's serial ports.
class TerminalEmulatorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalEmulatorWindow(QWidget *parent = nullptr);
};
