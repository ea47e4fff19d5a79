#include "ui/dialogs/ConfirmDialog.h"

#include "foundation/FileUtil.h"
#include "foundation/PropertyValue.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString &caption, const QString &text, const QString &checkBoxText,
                             PropertyValue *setting, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_setting(setting)
{
    setModal(true);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);

    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("confirmText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(label, 1);
    layout->addLayout(row);
    layout->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_yes = new QPushButton(QStringLiteral("&Yes"), this);
    m_yes->setDefault(true);
    connect(m_yes, &QPushButton::clicked, this, &ConfirmDialog::yesClicked);
    buttons->addWidget(m_yes);
    buttons->addSpacing(4);
    m_no = new QPushButton(QStringLiteral("&No"), this);
    connect(m_no, &QPushButton::clicked, this, &ConfirmDialog::noClicked);
    buttons->addWidget(m_no);
    buttons->addStretch();
    layout->addLayout(buttons);

    if (m_setting) {
        m_ask = m_setting->boolValue();
        m_checkBox = new QCheckBox(checkBoxText, this);
        m_checkBox->setChecked(m_ask);
        connect(m_checkBox, &QCheckBox::stateChanged, this, &ConfirmDialog::stateChanged);
        layout->addWidget(m_checkBox);
    }

    setFixedWidth(300);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        move((r.left() + r.right()) / 2 - width() / 2, (r.top() + r.bottom()) / 2 - height() / 2);
    }
}

bool ConfirmDialog::confirm(const QString &caption, const QString &text, const QString &checkBoxText,
                            PropertyValue *setting, QWidget *parent)
{
    if (setting && !setting->boolValue())
        return true;
    ConfirmDialog dialog(caption, text, checkBoxText, setting, parent);
    return dialog.exec() != 0;
}

bool ConfirmDialog::confirm(const QString &caption, const QString &text, PropertyValue *setting, QWidget *parent)
{
    return confirm(caption, text, QStringLiteral("Display this warning next time"), setting, parent);
}

void ConfirmDialog::yesClicked()
{
    // Silencing means "answer yes from now on", so it is stored only with a yes.
    if (m_setting && m_setting->boolValue() != m_ask)
        m_setting->setValue(m_ask);
    done(1);
}

void ConfirmDialog::noClicked()
{
    done(0);
}

void ConfirmDialog::stateChanged(int state)
{
    m_ask = state != 0;
}

void ConfirmDialog::showEvent(QShowEvent *event)
{
    beep();
    QDialog::showEvent(event);
}
