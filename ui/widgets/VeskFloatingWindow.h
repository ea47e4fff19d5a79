#pragma once

#include <QFrame>
#include <QPointer>

class QVBoxLayout;
class VeskDockHeader;

// A frameless top-level tool window holding one tool window below a compact dock header, resized
// by its three-pixel border.
class VeskFloatingWindow : public QFrame
{
    Q_OBJECT

public:
    explicit VeskFloatingWindow(QWidget *content, QWidget *parent = nullptr, const char *name = nullptr);
    ~VeskFloatingWindow() override;

    QWidget *widget() const { return m_content; }
    void setWidget(QWidget *page);
    VeskDockHeader *header() const { return m_header; }

    // Zone of a point, numbered like a 3 × 3 grid; 4 is the inside.
    static int resizeZone(const QPoint &point, int width, int height);
    static Qt::CursorShape zoneCursor(int zone);

signals:
    void floatClosed(VeskFloatingWindow *window);

protected slots:
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resizeStep(const QPoint &globalPos);

    VeskDockHeader *m_header;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_layout;
    bool m_closing = false;
    int m_zone = 4;
    QPoint m_pressPos;
    QRect m_startGeometry;
};
