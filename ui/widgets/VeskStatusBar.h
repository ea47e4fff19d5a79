#pragma once

#include <QDateTime>
#include <QStatusBar>

#include <functional>

// The main window's status bar. Find, note, warning and error messages show as a coloured box and
// stay in front of ordinary messages for "Environment/Error Display Timeout" seconds.
class VeskStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    enum MessageKind { None = 0, Find = 1, Note = 2, Warning = 3, Error = 4 };

    explicit VeskStatusBar(QWidget *parent = nullptr, const char *name = nullptr);

    int messageKind() const { return m_messageKind; }
    QString messageText() const { return m_messageText; }

    // The clock behind the timeout; tests set their own.
    static void setClock(std::function<QDateTime()> clock);

public slots:
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);
    void find(const QString &text);

signals:
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void newText(const QString &text);

private:
    void showKind(int kind, const QString &text);

    QString m_messageText;
    int m_messageKind = None;
};
