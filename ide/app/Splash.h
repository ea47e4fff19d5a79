#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QString>

class QTimer;

// The start-up window: the product picture over a black band that carries a notice line, the step in
// progress and a row of the icons of the windows made so far. It paints at once on every change, so
// each step's text shows while the step runs without the event loop (a text it already shows
// changes nothing on the screen). A change paints only what it changes: a new text where the old and
// the new text lie, a new icon the icon row.
class Splash : public QLabel
{
    Q_OBJECT

public:
    // The icon row keeps at most this many, the newest.
    static constexpr int MaxIcons = 17;

    Splash(QWidget *parent, const QPixmap &picture, int timeoutMs, const QString &text, bool show);
    ~Splash() override;

    void message(const QString &text);
    void addPixmap(const QPixmap &icon);

    QString messageText() const { return m_text; }
    const QList<QPixmap> &icons() const { return m_icons; }
    bool hasTimer() const { return m_timer != nullptr; }
    static QString noticeText();

protected slots:
    void timeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Closing hides: start-up keeps using the window until it deletes it.
    void closeEvent(QCloseEvent *event) override;

private:
    void waitUntilShown();
    QPointF lineAt(int linesAboveBottom) const;
    QPointF noticeAt() const;
    QPointF messageAt() const;
    QRect iconRow() const;
    static QRect textArea(const QStaticText &text, const QPointF &topLeft);
    // Draws what lies in the area: the window's own paints cover only what changed.
    void drawContents(QPainter &painter, const QRect &area);

    QString m_text;
    // The two lines laid out once for all the paints that draw them.
    QStaticText m_notice;
    QStaticText m_message;
    // Shared copies of the callers' icons, oldest first.
    QList<QPixmap> m_icons;
    QTimer *m_timer = nullptr;
};

// Start-up installs its splash screen here (not owned) for the parts that report to it; deleting
// the splash screen takes it away.
void setStartupSplash(Splash *splash);

// For parts made during start-up: the step's text and a new window's icon go to the splash screen
// while it exists.
void splashMessage(const QString &text);
void splashAddPixmap(const QPixmap &icon);
