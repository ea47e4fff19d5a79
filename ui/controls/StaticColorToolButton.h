#pragma once

#include <QColor>
#include <QToolButton>

// A toggle tool button showing one colour as a swatch; an invalid colour (automatic) is hatched.
class StaticColorToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit StaticColorToolButton(QWidget *parent = nullptr, const QColor &color = QColor());

    QColor color() const { return m_color; }

    QSize sizeHint() const override { return QSize(18, 18); }
    QSize minimumSizeHint() const override { return QSize(18, 18); }

    // Fills a swatch rectangle: the colour, or white with black hatching for an invalid colour.
    static void fillSwatch(QPainter *painter, const QRect &swatch, const QColor &color);

public slots:
    void setColor(const QColor &color) { m_color = color; }

signals:
    void colorChanged(const QColor &color);

protected slots:
    void selected();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
