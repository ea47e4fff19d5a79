#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the toolkit's warning output while it lives.
class WarningCapture
{
public:
    WarningCapture()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    QStringList messages;

private:
    static WarningCapture *&current()
    {
        static WarningCapture *capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (current() && type == QtWarningMsg)
            current()->messages.append(text);
    }

    QtMessageHandler m_previous;
};
