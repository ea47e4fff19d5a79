#pragma once

#include <QWidget>

class QToolButton;

// Title bar of a dock site or a floating window: the current window's caption, dark while the site
// holds the focus, a Close button, and the handle of the docking drag.
class VeskDockHeader : public QWidget
{
    Q_OBJECT

public:
    explicit VeskDockHeader(bool vertical, QWidget *parent = nullptr, const char *name = nullptr);
    ~VeskDockHeader() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    int expandState() const { return m_expandState; }
    void setExpandState(int state);
    bool isVertical() const { return m_vertical; }
    QToolButton *closeButton() const { return m_closeButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void closeClicked();
    void expandClicked();
    void collapseClicked();
    void contextMenuRequested(const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshLook();
    void drawCaption(QPainter &painter, const QRect &rect, int captionWidth);

    bool m_active = false;
    bool m_compact = false;
    int m_expandState = 0;
    bool m_vertical;
    QToolButton *m_closeButton;
};
