#pragma once

#include <QPixmap>
#include <QWidget>

// A link label: an icon and a text that underlines itself under the mouse and reports clicks.
class PixmapLabel : public QWidget
{
    Q_OBJECT
public:
    explicit PixmapLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);
    QString link() const { return m_link; }
    void setLink(const QString &link) { m_link = link; }
    int margin() const { return m_margin; }
    virtual void setSpacing(int spacing);
    int spacing() const { return m_spacing; }
    virtual void setMargin(int margin);
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkClicked(const QString &link);
    void linkHighlighted(const QString &link);
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_text;
    QString m_link;
    int m_margin = 2;
    int m_spacing = 4;
    bool m_hovered = false;
};
