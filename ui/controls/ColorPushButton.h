#pragma once

#include <QColor>
#include <QPushButton>

class ColorGrid;
class StaticColorToolButton;
class VeskPopupMenu;

// A 40-pixel button showing the chosen colour; pressing it drops down the palette grid and an
// "Automatic" button. An invalid colour means automatic.
class ColorPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorPushButton(QWidget *parent = nullptr, const QColor &color = QColor());

    QColor color() const { return m_color; }
    ColorGrid *grid() const { return m_grid; }
    StaticColorToolButton *automaticButton() const { return m_automaticButton; }
    VeskPopupMenu *popup() const { return m_popup; }

public slots:
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

protected slots:
    virtual void chooseColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    ColorGrid *m_grid = nullptr;
    StaticColorToolButton *m_automaticButton = nullptr;
    VeskPopupMenu *m_popup = nullptr;
};
