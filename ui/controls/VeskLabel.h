#pragma once

#include <QLabel>

// A label that reports context-menu requests and double clicks.
class VeskLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VeskLabel(QWidget *parent = nullptr, const QString &name = QString(), Qt::WindowFlags flags = {});

signals:
    void contextMenuRequested(const QPoint &globalPos);
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The frame: plain boxes in the Mid colour, other styles by the toolkit.
    void drawFrame(QPainter *painter);
};
