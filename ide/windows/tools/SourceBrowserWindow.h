#pragma once

#include "ide/app/SessionFile.h"

#include <QWidget>

// The source navigator: the functions and variables of the solution's sources. It keeps nothing in
// the session.
class SourceBrowserWindow : public QWidget, public SessionObject
{
    Q_OBJECT

public:
    explicit SourceBrowserWindow(QWidget *parent = nullptr);

    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &) override {}
};
