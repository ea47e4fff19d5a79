#pragma once

#include "ui/controls/TextLogWidget.h"

#include <QColor>

// The plain-text page of tool output: a text log in a fixed font of its own, whatever the
// application font. A colour given with a line is accepted and not shown.
class OutputLog : public TextLogWidget
{
    Q_OBJECT

public:
    explicit OutputLog(QWidget *parent = nullptr, const char *name = nullptr);

    static QFont pageFont();

public slots:
    void append(const QString &text) override;
    void append(const QString &text, QColor color);
};
