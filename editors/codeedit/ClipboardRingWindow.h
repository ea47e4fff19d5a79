#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QVBoxLayout;

// The clipboard ring: every text cut or copied in an editor becomes a clip, a checkable tool
// button named "clipboard-ring"; at most one clip is current. The editors reach the program's one
// ring through clipboardRingWindow.
class ClipboardRingWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ClipboardRingWindow(QWidget *parent = nullptr);
    ~ClipboardRingWindow() override;

    // The texts of all clips in list order, joined.
    QString allClips() const;
    QString currentClip() const;
    QStringList clips() const;
    // Makes the clip before the current one current, from the first wrapping to the last.
    void selectPreviousClip();

public slots:
    void addClipboardItem(const QString &text);

private:
    int currentIndex() const;

    QButtonGroup *m_group;
    QVBoxLayout *m_layout;
};

// Set while the program's ring window exists.
extern ClipboardRingWindow *clipboardRingWindow;
