#pragma once

#include <QWidget>

class StaticColorToolButton;

// The 40 palette colours in 8 columns; the chosen one is checked.
class ColorGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ColorGrid(QWidget *parent = nullptr);

    QList<StaticColorToolButton *> buttons() const;

public slots:
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);
};
