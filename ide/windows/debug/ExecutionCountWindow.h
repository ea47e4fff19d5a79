#pragma once

#include "ide/app/SessionFile.h"

#include <QWidget>

// How often each line of the program ran on the simulator. It keeps nothing in the session.
class ExecutionCountWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit ExecutionCountWindow(QWidget *parent = nullptr);

    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &) override {}
};
