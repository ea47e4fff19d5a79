/*
 * Provides the plain wizard pages for text, licence and help, and the two modal boxes that
 * interrupt an installation: one asks for a missing file or folder, the other puts a question.
 * InstallWizardHost runs the boxes for its callers: askMessage() returns the result of the message
 * box, and locateFile() keeps asking until the path exists or the user gives up. The file box can
 * work by changing a macro instead of the path, so that the same path expands differently on the
 * next try.
 */
#include "install/wizard/InstallPages.h"

#include "install/engine/InstallMacros.h"

#include "foundation/Path.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Two expanding spacers share the free width equally and so hold the widget in the middle. The row
// has no parent yet; the caller must add it to a layout.
QHBoxLayout *centredRow(QWidget *parent, QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new InstallSpacer(parent, 0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    row->addWidget(new InstallSpacer(parent, 0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// The installer's logo: 50 x 30 in dark blue and red on a transparent ground.
QPixmap helpLogo()
{
    QPixmap pixmap(50, 30);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x00, 0x9c));
    p.drawRect(0, 4, 30, 22);
    p.setBrush(QColor(0xce, 0x00, 0x00));
    p.drawRect(32, 4, 18, 22);
    p.setBrush(Qt::transparent);
    // Clear mode erases instead of painting, which cuts a transparent window into the blue block:
    // 30 x 22 with 18 x 10 taken out leaves a frame 6 pixels wide on each side.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(6, 10, 18, 10);
    return pixmap;
}

// Picks the parent for a message box. An open modal dialog comes first, since a box owned by a
// window beneath it could end up behind it; then the active window, then the wizard. Null means a
// box with no parent.
QWidget *topWindow()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window && InstallApplication::instance())
        window = InstallApplication::instance()->wizard();
    return window ? window->window() : nullptr;
}

} // namespace

InstallTextDialog::InstallTextDialog(InstallApplication *application, const QString &title, const QString &subtitle,
                                     const QString &text, int state, const QString &next, const QString &back,
                                     const QString &help, const QString &cancel)
    : InstallWizardDialog(application, title, subtitle, state, next, back, help, cancel)
    , m_label(new QLabel(expandMacros(text), this))
{
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    pageLayout()->addWidget(m_label);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Takes the text as it is: the constructor expands macros, this does not.
void InstallTextDialog::setText(const QString &text)
{
    m_label->setText(text);
}

QString InstallTextDialog::text() const
{
    return m_label->text();
}

InstallLicenseAgreementDialog::InstallLicenseAgreementDialog(InstallApplication *application, const QString &licence)
    : InstallWizardDialog(application, QStringLiteral("License Agreement"),
                          QStringLiteral("Please read the following License Agreement."), DisableNext, standardNextText(),
                          standardBackText(), standardHelpText(), standardCancelText())
    , m_group(new QButtonGroup(this))
{
    pageLayout()->addWidget(new QLabel(QStringLiteral("You must accept the License Agreement to continue."), this));
    auto *view = new QTextBrowser(this);
    view->setObjectName(QStringLiteral("licence"));
    view->setFont(QFont(QStringLiteral("Verdana"), 8));
    view->setHtml(licence);
    pageLayout()->addWidget(view);
    auto *accept = new QRadioButton(QStringLiteral("I &accept the Agreement"), this);
    auto *refuse = new QRadioButton(QStringLiteral("I do &not accept the Agreement"), this);
    accept->setObjectName(QStringLiteral("accept"));
    refuse->setObjectName(QStringLiteral("refuse"));
    // The ids are what buttonSelected() receives: 1 accepts, 0 refuses. Neither button starts
    // checked, so Next stays disabled until a choice is made.
    m_group->addButton(accept, 1);
    m_group->addButton(refuse, 0);
    pageLayout()->addWidget(accept);
    pageLayout()->addWidget(refuse);
    connect(m_group, &QButtonGroup::idClicked, this, &InstallLicenseAgreementDialog::buttonSelected);
}

// Either answer enables Next, a refusal too, so the choice has to be read from the stored answer
// and not from the state of Next. Later clicks find the flag already clear and send no signal.
void InstallLicenseAgreementDialog::buttonSelected(int id)
{
    if (state() & DisableNext) {
        setState(state() & ~DisableNext);
        emit stateChanged(this);
    }
    m_accepted = id != 0;
}

InstallHelpDialog::InstallHelpDialog(InstallApplication *application)
    : InstallWizardDialog(application, QStringLiteral("Help"), QString(), DisableHelp | DisableNext, standardNextText(),
                          standardBackText(), standardHelpText(), standardCancelText())
{
    auto *name = new QLabel(expandMacros(QStringLiteral("<b>$(Product) $(Version) Setup</b>")), this);
    pageLayout()->addLayout(centredRow(this, name));
    auto *logo = new QLabel(this);
    logo->setPixmap(helpLogo());
    pageLayout()->addLayout(centredRow(this, logo));
    auto *notice = new QLabel(expandMacros(QStringLiteral("Copyright $(Company). All rights reserved.")), this);
    pageLayout()->addLayout(centredRow(this, notice));
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *what = new QLabel(
        expandMacros(QStringLiteral("The installer will allow you to install, modify, repair or remove $(Product).")),
        this);
    what->setWordWrap(true);
    pageLayout()->addWidget(what);
    auto *how = new QLabel(QStringLiteral("<p>Click Next to step through each installer stage, click Back to move to "
                                          "the previous installer stage and click Cancel to terminate the "
                                          "installation."),
                           this);
    how->setWordWrap(true);
    pageLayout()->addWidget(how);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The path must come unexpanded, since the macro in it decides what the user is asked for.
// "$(SrcDir)/data/base.pak" asks for the installation folder, a path with $(DestDir) for the
// product folder, and any other path for the file itself. With both macros in the path, $(SrcDir)
// wins.
InstallFindFileDialog::InstallFindFileDialog(QWidget *parent, const QString &path)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_path(path)
    , m_mode(path.contains(QLatin1String("$(SrcDir)"))    ? SourceFolderMode
             : path.contains(QLatin1String("$(DestDir)")) ? ProductFolderMode
                                                           : FileMode)
    , m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("install-get-source-directory-dialog"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *icon = new QLabel(this);
    icon->setPixmap(messageIcon());
    layout->addWidget(icon);
    const QString expanded = expandMacros(path);
    const QString shown = nativePath(expanded);
    // The label takes HTML, so the path is escaped to keep characters such as & or < readable.
    layout->addWidget(new QLabel((QFileInfo(expanded).isDir() ? QStringLiteral("<p>Cannot find the directory named:<p>")
                                                              : QStringLiteral("<p>Cannot find the file named:<p>"))
                                     + shown.toHtmlEscaped(),
                                 this));
    layout->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    QString instruction;
    if (m_mode == SourceFolderMode) {
        instruction = expandMacros(QStringLiteral("Please locate the '$(Product) $(Version)' installation folder<br>and "
                                                  "then click OK to continue. Click Cancel to terminate installation."));
        m_edit->setText(expandMacros(QStringLiteral("$(SrcDir)")));
        setWindowTitle(QStringLiteral("Locate Installation Folder"));
    } else if (m_mode == ProductFolderMode) {
        instruction = expandMacros(QStringLiteral("Please locate the '$(Product) $(Version)' folder<br>and then click "
                                                  "OK to continue. Click Cancel to terminate installation."));
        m_edit->setText(expandMacros(QStringLiteral("$(DestDir)")));
        setWindowTitle(expandMacros(QStringLiteral("Locate $(Product) Folder")));
    } else {
        instruction = QStringLiteral("<p>Please locate the ") + QFileInfo(expanded).fileName().toHtmlEscaped()
                      + QStringLiteral(" file and then click OK to continue. Click Cancel to terminate installation.");
        m_edit->setText(path);
        setWindowTitle(QStringLiteral("Locate File"));
    }
    layout->addWidget(new QLabel(instruction, this));
    layout->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(m_edit);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch();
    auto *ok = new InstallPushButton(QStringLiteral("&OK"), this, QStringLiteral("ok"));
    auto *cancel = new InstallPushButton(QStringLiteral("&Cancel"), this, QStringLiteral("cancel"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Connected after the field is filled, so that the first text does not go through
    // textChanged() and rewrite the macro.
    connect(m_edit, &QLineEdit::textChanged, this, &InstallFindFileDialog::textChanged);
    connect(browse, &QToolButton::clicked, this, &InstallFindFileDialog::onBrowse);
    connect(ok, &QPushButton::clicked, this, &InstallFindFileDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &InstallFindFileDialog::onCancel);
    QApplication::beep();
}

// Acts on each edit, before OK is pressed. In the folder modes m_path keeps its macro and the
// macro gets the new value: with SrcDir changed from /cd to /mnt/cd, "$(SrcDir)/a.txt" next
// expands to /mnt/cd/a.txt. In file mode the text replaces the path itself.
void InstallFindFileDialog::textChanged(const QString &text)
{
    // Typed text is the user's: any "$(" in it stays as typed.
    if (m_mode == SourceFolderMode)
        setLiteralMacro(QStringLiteral("SrcDir"), text);
    else if (m_mode == ProductFolderMode)
        setLiteralMacro(QStringLiteral("DestDir"), text);
    else
        m_path = text;
}

void InstallFindFileDialog::onBrowse()
{
    const QString start = m_edit->text();
    QString answer;
    if (m_mode == FileMode)
        answer = QFileDialog::getOpenFileName(this, expandMacros(QStringLiteral("Please locate $(Product) folder.")),
                                              start);
    else
        answer = QFileDialog::getExistingDirectory(
            this,
            m_mode == SourceFolderMode ? QStringLiteral("Please locate installation folder.")
                                       : expandMacros(QStringLiteral("Please locate $(Product) folder.")),
            start);
    // An empty answer means the file chooser was cancelled, and the field keeps its text.
    if (!answer.isEmpty())
        m_edit->setText(answer); // textChanged stores it
}

// Each text has its own shortcut letter (Y, A, O, R, N, L, I, G, C), so any set of these buttons
// can share a box. An unknown bit gives an empty text.
QString InstallCheckMessageBox::buttonText(int bit)
{
    using namespace InstallButton;
    switch (bit) {
    case Yes: return QStringLiteral("&Yes");
    case YesToAll: return QStringLiteral("Yes to &All");
    case Ok: return QStringLiteral("&OK");
    case Retry: return QStringLiteral("&Retry");
    case No: return QStringLiteral("&No");
    case NoToAll: return QStringLiteral("No to A&ll");
    case Ignore: return QStringLiteral("&Ignore");
    case IgnoreAll: return QStringLiteral("I&gnore All");
    case Cancel: return QStringLiteral("&Cancel");
    default: return QString();
    }
}

// buttons is a set of bits and defaultButton one of them. Title and text may hold macros, and the
// text may hold HTML.
InstallCheckMessageBox::InstallCheckMessageBox(const QString &title, const QString &text, int buttons,
                                               int defaultButton, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("install-check-message-box"));
    setModal(true);
    setWindowTitle(expandMacros(QStringLiteral("$(Product) $(Version) Setup")));
    setMinimumWidth(600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(messageIcon());
    top->addWidget(icon);
    top->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *heading = new QLabel(expandMacros(title), this);
    heading->setObjectName(QStringLiteral("title"));
    QFont bold = heading->font();
    bold.setWeight(QFont::Bold);
    heading->setFont(bold);
    top->addWidget(heading);
    top->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // As wide as the icon on the left, this blank balances it and keeps the heading centred in the
    // box.
    top->addSpacerItem(new QSpacerItem(messageIcon().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(top);
    layout->addSpacerItem(new QSpacerItem(300, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto *body = new QLabel(expandMacros(text), this);
    body->setObjectName(QStringLiteral("text"));
    body->setTextFormat(Qt::RichText);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    layout->addWidget(body);
    layout->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Tries the nine bits from 0x1 to 0x100, so the buttons stand in bit order whatever order the
    // caller wrote. A value of 0x5 gives two, named button-1 and button-4. A default that is not
    // in the set is never matched and gets no focus.
    for (int bit = 0x1; bit <= 0x100; bit <<= 1) {
        if (!(buttons & bit))
            continue;
        auto *button = new InstallPushButton(buttonText(bit), this, QStringLiteral("button-%1").arg(bit));
        connect(button, &QPushButton::clicked, this, [this, bit] { buttonClicked(bit); });
        if (bit == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
    // The box takes its size first; centred before that, it would end up off centre once it grew.
    adjustSize();
    centreOnDefaultScreen(this);
    QApplication::beep();
}

// Blocks in a local event loop until the box closes. Button bits start at 0x1, so 0 cannot be
// mistaken for a button; callers must be ready for it as well as for the bits they passed.
int InstallWizardHost::askMessage(const QString &title, const QString &text, int buttons, int defaultButton)
{
    InstallCheckMessageBox box(title, text, buttons, defaultButton, topWindow());
    // Closed through its frame (or Escape): 0.
    const int result = box.exec();
    return result;
}

// Returns the expanded path once something exists there, file or folder, and asks nothing if it is
// there from the start. A null string means the user gave up, so callers must check for it.
QString InstallWizardHost::locateFile(const QString &path)
{
    QString current = path;
    for (;;) {
        // Expanded again on each round, because the dialog may have changed a macro and left the
        // path itself the same.
        const QString expanded = expandMacros(current);
        if (QFileInfo::exists(expanded))
            return expanded;
        InstallFindFileDialog dialog(nullptr, current);
        // 1 is QDialog::Accepted; any other result ends the search.
        if (dialog.exec() != 1)
            return QString();
        current = dialog.path();
    }
}

// The class name is needed: a bare processEvents() would call this method again without end. User
// input is handled here too, so slots may run in the middle of the caller's work.
void InstallWizardHost::processEvents()
{
    QCoreApplication::processEvents();
}
