#include "install/wizard/InstallWizard.h"

#include "install/engine/InstallCore.h"
#include "install/engine/InstallMacros.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

InstallWizardDialog::InstallWizardDialog(InstallApplication *application, const QString &title,
                                         const QString &subtitle, int state, const QString &nextText,
                                         const QString &backText, const QString &helpText, const QString &cancelText)
    : QWidget(application ? application->wizard() : nullptr)
    , m_layout(new QVBoxLayout(this))
    , m_title(title)
    , m_subtitle(subtitle)
    , m_helpText(helpText)
    , m_backText(backText)
    , m_nextText(nextText)
    , m_cancelText(cancelText)
    , m_state(state)
    , m_application(application)
{
    m_layout->setContentsMargins(14, 14, 14, 14);
}

void InstallWizardDialog::setTitle(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
}

InstallPushButton::InstallPushButton(const QString &text, QWidget *parent, const QString &objectName)
    : QPushButton(text, parent)
{
    setObjectName(objectName);
    setFixedWidth(88);
}

InstallSeparator::InstallSeparator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    line->setLineWidth(1);
    layout->addWidget(line);
    setFixedHeight(2);
}

InstallSpacer::InstallSpacer(QWidget *parent, int width, int height, QSizePolicy::Policy horizontal,
                             QSizePolicy::Policy vertical)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacerItem(new QSpacerItem(width, height, horizontal, vertical));
    setSizePolicy(horizontal, vertical);
}

QString standardNextText()
{
    return QStringLiteral("&Next>");
}

QString standardBackText()
{
    return QStringLiteral("<&Back");
}

QString standardHelpText()
{
    return QStringLiteral("&Help");
}

QString standardCancelText()
{
    return QStringLiteral("&Cancel");
}

void centreOnDefaultScreen(QWidget *widget)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    widget->move((area.left() + area.right()) / 2 - widget->width() / 2,
                 (area.top() + area.bottom()) / 2 - widget->height() / 2);
}

QFont installerFont()
{
    return QFont(QStringLiteral("Tahoma"), 8);
}

namespace {

QLabel *whiteLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

ClassicInstallWizard::ClassicInstallWizard(QWidget *parent, const QPixmap &image)
    : InstallWizard(parent,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-wizard"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(expandMacros(QStringLiteral("$(Product) $(Version) Setup")));
    setFixedSize(496, 354);
    setFocusPolicy(Qt::NoFocus);
    centreOnDefaultScreen(this);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);

    auto *header = new QFrame(this);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    header->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    header->setLineWidth(1);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(2, 2, 2, 2);
    headerRow->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_header = whiteLabel(header);
    m_header->setMinimumWidth(400);
    m_header->setTextFormat(Qt::RichText);
    headerRow->addWidget(m_header);
    headerRow->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QLabel *picture = whiteLabel(header);
    picture->setPixmap(image.isNull() ? wizardHeaderImage() : image);
    headerRow->addWidget(picture);
    main->addWidget(header);

    m_stack = new QStackedWidget(this);
    main->addWidget(m_stack);
    main->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    main->addSpacerItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    main->addWidget(new InstallSeparator(this));
    main->addSpacerItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(3, 3, 3, 3);
    m_help = new InstallPushButton(QStringLiteral("Help"), this, QStringLiteral("help"));
    m_back = new InstallPushButton(QStringLiteral("Back"), this, QStringLiteral("back"));
    m_next = new InstallPushButton(QStringLiteral("Next"), this, QStringLiteral("next"));
    m_cancel = new InstallPushButton(QStringLiteral("Cancel"), this, QStringLiteral("cancel"));
    buttons->addWidget(m_help);
    buttons->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(m_cancel);
    main->addLayout(buttons);
    main->addSpacerItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));

    connect(m_help, &QPushButton::clicked, this, &ClassicInstallWizard::onHelpClicked);
    connect(m_back, &QPushButton::clicked, this, &ClassicInstallWizard::onBackClicked);
    connect(m_next, &QPushButton::clicked, this, &ClassicInstallWizard::onNextClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ClassicInstallWizard::onCancelClicked);
    setFocusProxy(m_next);
}

int ClassicInstallWizard::addDialog(InstallWizardDialog *page, int id)
{
    if (!m_stack || !page)
        return -1;
    connect(page, &InstallWizardDialog::stateChanged, this, &ClassicInstallWizard::updateDialog);
    m_stack->addWidget(page);
    m_pages.insert(id, page);
    return id;
}

int ClassicInstallWizard::dialogId(InstallWizardDialog *page) const
{
    return m_pages.key(page, -1);
}

InstallWizardDialog *ClassicInstallWizard::currentDialog() const
{
    return m_current;
}

InstallWizardDialog *ClassicInstallWizard::dialog(int id) const
{
    return m_pages.value(id);
}

void ClassicInstallWizard::showDialog(int id)
{
    if (!m_stack)
        return;
    InstallWizardDialog *page = dialog(id);
    if (page)
        showDialog(page);
}

void ClassicInstallWizard::showDialog(InstallWizardDialog *page)
{
    if (!page)
        throw InstallException(QStringLiteral("Attempted to show dialog NULL dialog"));
    emit aboutToShow(page);
    m_stack->setCurrentWidget(page);
    m_current = page;
    page->show();
    updateDialog();
    show();
    QPushButton *focus = m_next->isEnabled() ? m_next : m_back->isEnabled() ? m_back : m_cancel;
    for (QPushButton *button : {m_help, m_back, m_next, m_cancel})
        button->setDefault(button == focus);
    focus->setFocus();
}

QString ClassicInstallWizard::headerText() const
{
    return m_header->text();
}

void ClassicInstallWizard::updateDialog()
{
    const InstallWizardDialog *page = currentDialog();
    if (!page)
        return;
    m_header->setText(expandMacros(QStringLiteral("<b>") + page->title() + QStringLiteral("</b><p><ul>")
                                   + page->subtitle()));
    const int state = page->state();
    m_help->setText(page->helpText());
    m_help->setEnabled(!(state & InstallWizardDialog::DisableHelp));
    m_back->setText(page->backText());
    m_back->setEnabled(!(state & InstallWizardDialog::DisableBack));
    m_next->setText(page->nextText());
    m_next->setEnabled(!(state & InstallWizardDialog::DisableNext));
    m_cancel->setText(page->cancelText());
    m_cancel->setEnabled(!(state & InstallWizardDialog::DisableCancel));
}

void ClassicInstallWizard::closeEvent(QCloseEvent *event)
{
    // Closing is Cancel: the application decides whether the installer ends.
    event->ignore();
    emit cancelClicked(currentDialog());
}

namespace {

QPixmap painted(int width, int height, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

// A small disk drive, as the feature menu's entries show it, with a mark beside it.
void paintDrive(QPainter &painter, const QColor &mark, bool tree, bool cross)
{
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
    painter.drawRect(1, 4, 14, 8);
    painter.setBrush(QColor(0x00, 0xa0, 0x00));
    painter.drawRect(11, 9, 2, 1);
    painter.setPen(QPen(mark, 2));
    if (cross) {
        painter.drawLine(20, 3, 28, 11);
        painter.drawLine(28, 3, 20, 11);
    } else {
        painter.drawLine(19, 8, 22, 11);
        painter.drawLine(22, 11, 29, 3);
    }
    if (tree) {
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.drawLine(3, 13, 3, 15);
        painter.drawLine(3, 15, 12, 15);
    }
}

} // namespace

const QPixmap &messageIcon()
{
    static const QPixmap pixmap = painted(31, 31, [](QPainter &p) {
        p.setPen(QPen(QColor(0x00, 0x00, 0x9c), 2));
        p.setBrush(QColor(0xe8, 0xee, 0xff));
        p.drawEllipse(2, 2, 27, 27);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x00, 0x9c));
        p.drawEllipse(13, 7, 5, 5);
        p.drawRoundedRect(13, 14, 5, 11, 1, 1);
    });
    return pixmap;
}

const QPixmap &wizardHeaderImage()
{
    static const QPixmap pixmap = painted(52, 52, [](QPainter &p) {
        QLinearGradient fill(0, 0, 52, 52);
        fill.setColorAt(0, QColor(0x30, 0x60, 0xd0));
        fill.setColorAt(1, QColor(0x00, 0x00, 0x9c));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(4, 10, 44, 32, 4, 4);
        p.setBrush(QColor(0xce, 0x00, 0x00));
        p.drawRect(14, 4, 24, 8);
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i)
            p.drawRect(10 + i * 9, 46, 5, 5);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(16, 26, 24, 34);
        p.drawLine(24, 34, 38, 18);
    });
    return pixmap;
}

const QPixmap &installFeatureMenuIcon()
{
    static const QPixmap pixmap =
        painted(32, 16, [](QPainter &p) { paintDrive(p, QColor(0x00, 0x80, 0x00), false, false); });
    return pixmap;
}

const QPixmap &installFeatureTreeMenuIcon()
{
    static const QPixmap pixmap =
        painted(32, 16, [](QPainter &p) { paintDrive(p, QColor(0x00, 0x80, 0x00), true, false); });
    return pixmap;
}

const QPixmap &removeFeatureMenuIcon()
{
    static const QPixmap pixmap =
        painted(32, 16, [](QPainter &p) { paintDrive(p, QColor(0xce, 0x00, 0x00), false, true); });
    return pixmap;
}

const QPixmap &featureSelectedIcon()
{
    static const QPixmap pixmap = painted(33, 17, [](QPainter &p) {
        paintDrive(p, QColor(0x00, 0x80, 0x00), false, false);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(30, 7, 32, 9);
    });
    return pixmap;
}

const QPixmap &featureUnselectedIcon()
{
    static const QPixmap pixmap =
        painted(33, 17, [](QPainter &p) { paintDrive(p, QColor(0xce, 0x00, 0x00), false, true); });
    return pixmap;
}
