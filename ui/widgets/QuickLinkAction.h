#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>

// An action that carries a URL and hands it on when activated (help quick links).
class QuickLinkAction : public QAction
{
    Q_OBJECT

public:
    QuickLinkAction(const QString &url, const QString &text, const QIcon &icon, const QString &menuText,
                    const QKeySequence &accel, QObject *parent, const char *name, bool toggle = false);

    QString url() const { return m_url; }

signals:
    void urlSelected(const QString &url);

private slots:
    void emitURL();

private:
    QString m_url;
};
