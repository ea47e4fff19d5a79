#include "editors/codeedit/ClipboardRingWindow.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

ClipboardRingWindow *clipboardRingWindow = nullptr;

ClipboardRingWindow::ClipboardRingWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clipboard-ring-window"));
    setWindowTitle(QStringLiteral("Clipboard Ring"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    m_layout->addStretch();
    if (!clipboardRingWindow)
        clipboardRingWindow = this;
}

ClipboardRingWindow::~ClipboardRingWindow()
{
    if (clipboardRingWindow == this)
        clipboardRingWindow = nullptr;
}

void ClipboardRingWindow::addClipboardItem(const QString &text)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("clipboard-ring"));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One line of the clip shows; the whole text is the tip.
    QString shown = text.section(QLatin1Char('\n'), 0, 0).left(60);
    if (shown.size() < text.size())
        shown += QStringLiteral("...");
    button->setText(shown);
    button->setToolTip(text);
    button->setProperty("clip", text);
    m_group->addButton(button);
    m_layout->insertWidget(m_layout->count() - 1, button);
    button->setChecked(true);
}

QStringList ClipboardRingWindow::clips() const
{
    QStringList texts;
    for (QAbstractButton *b : m_group->buttons())
        texts << b->property("clip").toString();
    return texts;
}

QString ClipboardRingWindow::allClips() const
{
    return clips().join(QString());
}

int ClipboardRingWindow::currentIndex() const
{
    return int(m_group->buttons().indexOf(m_group->checkedButton()));
}

QString ClipboardRingWindow::currentClip() const
{
    QAbstractButton *b = m_group->checkedButton();
    return b ? b->property("clip").toString() : QString();
}

void ClipboardRingWindow::selectPreviousClip()
{
    const QList<QAbstractButton *> buttons = m_group->buttons();
    const int count = int(buttons.size());
    if (count == 0)
        return;
    const int current = currentIndex();
    buttons[((count + current - 1) % count + count) % count]->setChecked(true);
}
