#include "ui/dialogs/VeskMessageBox.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtGlobal>

namespace {

constexpr const char *buttonTexts[] = {
    "", "OK", "Cancel", "&Yes", "&No", "&Abort", "&Retry", "&Ignore", "Yes to &All", "N&o to All",
};

constexpr Qt::WindowFlags boxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint;

QPixmap standardPixmap(QStyle *style, VeskMessageBox::Icon icon)
{
    QStyle::StandardPixmap which;
    switch (icon) {
    case VeskMessageBox::Warning: which = QStyle::SP_MessageBoxWarning; break;
    case VeskMessageBox::Critical: which = QStyle::SP_MessageBoxCritical; break;
    case VeskMessageBox::Information:
    case VeskMessageBox::Question: which = QStyle::SP_MessageBoxInformation; break;
    default: return QPixmap();
    }
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(which).pixmap(size, size);
}

// The mnemonic letter of a button text, as a key code; 0 without one.
int mnemonicKey(const QString &text)
{
    const QKeySequence seq = QKeySequence::mnemonic(text);
    if (seq.isEmpty())
        return 0;
    return seq[0].key();
}

} // namespace

VeskMessageBoxLabel::VeskMessageBoxLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("messageBoxText"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

VeskMessageBox::VeskMessageBox(const QString &caption, const QString &text, Icon icon, int button0,
                               int button1, int button2, PropertyValue *setting, QWidget *parent,
                               const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags | boxFlags), m_setting(setting)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    m_label = new VeskMessageBoxLabel(this);

    if ((button2 && !button1) || (button1 && !button0)) {
        qWarning("VeskMessageBox: Inconsistent button parameters");
        button0 = button1 = button2 = 0;
    }
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("icon"));
    const int args[3] = {button0, button1, button2};
    for (int i = 0; i < 3; ++i) {
        int b = args[i];
        if (b & Default) {
            if (m_defaultIndex >= 0)
                qWarning("VeskMessageBox: There can be at most one default button");
            else
                m_defaultIndex = i;
        }
        if (b & Escape) {
            if (m_escapeIndex >= 0)
                qWarning("VeskMessageBox: There can be at most one escape button");
            else
                m_escapeIndex = i;
        }
        b &= ButtonMask;
        if (b == 0 && i == 0) {
            b = Ok;
        } else if (b < 0 || b > NoAll) {
            qWarning("VeskMessageBox: Invalid button specifier");
            b = Ok;
        } else if (i > 0 && b != 0 && m_codes[i - 1] == 0) {
            qWarning("VeskMessageBox: Inconsistent button parameters; button %d defined but not button %d",
                     i + 1, i);
            b = 0;
        }
        m_codes[i] = b;
        if (b)
            ++m_count;
    }
    for (int i = 0; i < 3; ++i) {
        if (!m_codes[i])
            continue;
        auto *button = new QPushButton(buttonText(m_codes[i]), this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        if (i == m_defaultIndex) {
            button->setDefault(true);
            button->setFocus();
        }
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QPushButton::clicked, this, &VeskMessageBox::buttonClicked);
        m_buttons[i] = button;
    }
    if (m_setting) {
        m_checkBox = new QCheckBox(QStringLiteral("&Don't show this dialog again"), this);
        m_checkBox->setChecked(false);
    }
    sizeButtons();
    setWindowTitle(caption);
    setText(text);
    setIcon(icon);
}

VeskMessageBox::~VeskMessageBox() = default;

QString VeskMessageBox::buttonText(int code)
{
    code &= ButtonMask;
    if (code < 0 || code > NoAll)
        return QString();
    return QCoreApplication::translate("VeskMessageBox", buttonTexts[code]);
}

EnvironmentPropertyValue *VeskMessageBox::answerSetting(PropertyValue *setting)
{
    if (!setting || !setting->propertyClass() || !environmentSettings)
        return nullptr;
    const QString key = setting->propertyClass()->name() + QStringLiteral("/Answer");
    if (EnvironmentPropertyValue *value = environmentSettings->findValue(key))
        return value;
    return environmentSettings->defineSetting(new PropertyClass(
        key, PropertyClass::Integer, QStringLiteral("(Internal Settings)"), QStringLiteral("(Remembered Answer)"),
        QStringLiteral("(Internal State)")));
}

QString VeskMessageBox::text() const { return m_label->text(); }

void VeskMessageBox::setText(const QString &text)
{
    m_label->setText(text);
    m_sized = false;
}

void VeskMessageBox::setIcon(Icon icon)
{
    m_icon = icon;
    m_iconLabel->setPixmap(standardPixmap(style(), icon));
    m_sized = false;
}

QPixmap VeskMessageBox::iconPixmap() const
{
    return m_iconLabel->pixmap();
}

void VeskMessageBox::setIconPixmap(const QPixmap &pixmap)
{
    m_iconLabel->setPixmap(pixmap);
    m_icon = NoIcon;
    m_sized = false;
}

Qt::TextFormat VeskMessageBox::textFormat() const { return m_label->textFormat(); }
void VeskMessageBox::setTextFormat(Qt::TextFormat format) { m_label->setTextFormat(format); }

void VeskMessageBox::sizeButtons()
{
    int w = 0, h = 0;
    for (QPushButton *b : m_buttons) {
        if (!b)
            continue;
        const QSize s = b->sizeHint();
        w = qMax(w, s.width());
        h = qMax(h, s.height());
    }
    m_buttonSize = QSize(w, h);
    for (QPushButton *b : m_buttons)
        if (b)
            b->resize(m_buttonSize);
}

VeskMessageBox::Metrics VeskMessageBox::metrics() const
{
    Metrics m;
    m.bw = m_buttonSize.width();
    m.bh = m_buttonSize.height();
    m.n = m_count;
    m.border = m.bh / 2 - style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator);
    if (m.border <= 0)
        m.border = 10;
    m.spacing = 7;
    m.cbW = m_checkBox ? m_checkBox->sizeHint().width() : 0;
    m.cbH = m_checkBox ? m_checkBox->sizeHint().height() : 0;
    return m;
}

void VeskMessageBox::adjustSize()
{
    ensurePolished();
    sizeButtons();
    m_label->adjustSize();
    const int lw = m_label->width();
    const int lh = m_label->height();
    const Metrics m = metrics();
    const int buttons = m.n * m.bw + (m.n - 1) * m.spacing;
    int h = lh ? lh + 3 * m.border + m.bh : m.bh + 2 * m.border;
    if (m.cbH)
        h += m.cbH + m.border;
    int leftMargin = 0;
    if (!m_iconLabel->pixmap().isNull() && m_iconLabel->pixmap().width()) {
        m_iconLabel->adjustSize();
        leftMargin = m_iconLabel->width() + m.border;
        h = qMax(h, m_iconLabel->height() + 3 * m.border + m.bh);
    }
    int w = qMax(qMax(buttons, lw + leftMargin), m.cbW) + 2 * m.border;
    const QScreen *s = QGuiApplication::screenAt(pos());
    if (!s)
        s = screen();
    if (s)
        w = qMin(w, s->geometry().width());
    resize(w, h);
    setMinimumSize(w, h);
    m_sized = true;
}

void VeskMessageBox::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const Metrics m = metrics();
    const int W = width(), H = height();
    int leftMargin = 0;
    m_iconLabel->adjustSize();
    m_iconLabel->move(m.border, m.border);
    if (!m_iconLabel->pixmap().isNull() && m_iconLabel->pixmap().width())
        leftMargin = m_iconLabel->width() + m.border;
    m_label->setGeometry(leftMargin + m.border, m.border, W - 2 * m.border - leftMargin,
                         H - 3 * m.border - m.bh);
    if (m_checkBox)
        m_checkBox->setGeometry(m.border, H - 2 * m.border - m.bh - m.cbH, W - 2 * m.border, m.cbH);
    const int extra = W - m.n * m.bw - 2 * m.border - (m.n - 1) * m.spacing;
    int i = 0;
    for (QPushButton *b : m_buttons) {
        if (!b)
            continue;
        b->setGeometry(m.border + extra / 2 + i * (m.bw + m.spacing), H - m.border - m.bh, m.bw, m.bh);
        ++i;
    }
}

void VeskMessageBox::showEvent(QShowEvent *event)
{
    if (!m_sized)
        adjustSize();
    QDialog::showEvent(event);
}

void VeskMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_escapeIndex >= 0 && m_buttons[m_escapeIndex]) {
        m_buttons[m_escapeIndex]->animateClick();
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::AltModifier) && event->key()) {
        for (QPushButton *b : m_buttons) {
            if (b && mnemonicKey(b->text()) == event->key()) {
                b->animateClick();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void VeskMessageBox::reject()
{
    // Escape without an escape button and the title bar's close end here: the escape button's
    // code, or 0.
    done(m_escapeIndex >= 0 ? m_codes[m_escapeIndex] : 0);
}

void VeskMessageBox::buttonClicked()
{
    int code = 0;
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i] && m_buttons[i] == sender())
            code = m_codes[i];
    if (m_setting) {
        const bool silence = m_checkBox && m_checkBox->isChecked();
        m_setting->setValue(silence);
        if (silence)
            if (EnvironmentPropertyValue *answer = answerSetting(m_setting))
                answer->setValue(code);
    }
    done(code);
}

int VeskMessageBox::run(Icon icon, const char *name, QWidget *parent, const QString &caption,
                        const QString &text, int button0, int button1, int button2, PropertyValue *setting)
{
    auto *box = new VeskMessageBox(caption, text, icon, button0, button1, button2, setting, parent, name, true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box->exec();
}

int VeskMessageBox::warning(QWidget *parent, const QString &caption, const QString &text, int button0,
                            int button1, int button2, PropertyValue *setting)
{
    if (setting && setting->boolValue()) {
        const int buttons[3] = {button0, button1, button2};
        if (EnvironmentPropertyValue *answer = answerSetting(setting)) {
            const int remembered = answer->intValue();
            for (int b : buttons)
                if (remembered && (b & ButtonMask) == remembered)
                    return remembered;
        }
        for (int b : buttons)
            if (b & SuppressedAnswer)
                return b & ButtonMask;
        return 0;
    }
    return run(Warning, "qt_msgbox_warning", parent, caption, text, button0, button1, button2, setting);
}

int VeskMessageBox::information(QWidget *parent, const QString &caption, const QString &text, int button0,
                                int button1, int button2)
{
    return run(Information, "qt_msgbox_information", parent, caption, text, button0, button1, button2, nullptr);
}

int VeskMessageBox::critical(QWidget *parent, const QString &caption, const QString &text, int button0,
                             int button1, int button2)
{
    return run(Critical, "qt_msgbox_critical", parent, caption, text, button0, button1, button2, nullptr);
}
