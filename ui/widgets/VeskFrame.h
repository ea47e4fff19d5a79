#pragma once

#include <QColor>
#include <QFrame>

// A panel with a one-pixel frame in a settable colour.
class VeskFrame : public QFrame
{
public:
    explicit VeskFrame(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~VeskFrame() override;

    void setFrameColor(const QColor &color);
    QColor frameColor() const { return m_frameColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_frameColor;
};
