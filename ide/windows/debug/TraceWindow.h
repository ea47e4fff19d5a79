#pragma once

#include "ide/app/SessionFile.h"

#include <QWidget>

// The execution trace of the simulator: the last instructions run. The session keeps the trace
// kind and whether it wraps and is on.
class TraceWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit TraceWindow(QWidget *parent = nullptr);

    int type = 0;
    bool wrap = false;
    bool enabled = false;

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;
};
