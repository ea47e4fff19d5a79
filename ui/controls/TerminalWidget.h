#pragma once

#include "ui/controls/TextLogWidget.h"

#include <QIODevice>
#include <QTimer>

// The simple terminal of the serial terminal window: shows what a byte device sends (printable
// characters, line feed and backspace; every other control character is dropped) and sends typed
// and pasted characters to it. The device is polled every 100 ms while open; it is not owned.
class TerminalWidget : public TextLogWidget
{
    Q_OBJECT

public:
    static constexpr int PollInterval = 100;

    explicit TerminalWidget(QWidget *parent = nullptr, const QString &name = QString());

    void setDevice(QIODevice *device) { m_device = device; }
    QIODevice *device() const { return m_device; }
    bool open(QIODevice::OpenMode mode);
    bool close();
    bool isOpen() const { return m_open; }
    void setLocalEcho(bool on) { m_localEcho = on; }
    bool localEcho() const { return m_localEcho; }
    bool isPolling() const { return m_pollTimer.isActive(); }

    virtual void sendString(const QByteArray &text);
    virtual void sendChar(int c);
    virtual void receiveChar(char c);

public slots:
    void poll();

protected:
    void userInput(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimer m_pollTimer;
    QIODevice *m_device = nullptr;
    bool m_localEcho = false;
    bool m_open = false;
};
