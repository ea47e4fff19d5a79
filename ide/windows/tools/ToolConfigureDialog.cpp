/*
 * Builds a two-page form in code and switches its controls between running a given command and
 * running recursively. The constructor creates the widgets, mostly without text, and leaves the
 * wording to languageChange. Afterwards the combo box and the two radio buttons drive the form:
 * their slots set the radio pair, and updateCommandControls derives the enabled state of the
 * command fields from it. The combo also decides whether the file rows or the project rows are
 * visible.
 */
#include "ide/windows/tools/ToolConfigureDialog.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Left inset, in pixels, of a field placed under its label.
constexpr int indent = 40;

// Returns the widget with its own type, so a name can be given in the same expression that creates
// the widget and assigns it to a member.
template <class Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A row holding the widget indented under the label above it.
void addIndented(QVBoxLayout *layout, QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(widget, 1);
    // The row is created without a parent; adding it here hands it to the outer layout, which then
    // owns it.
    layout->addLayout(row);
}

} // namespace

// The order matters at the end: signals are connected and the starting state is set once the
// controls exist, and languageChange comes last because it dereferences widgets from both pages
// and the button row.
ToolConfigureDialog::ToolConfigureDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ToolConfigureDialog"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetMinimumSize); // room for the project rows when they show
    auto *columns = new QHBoxLayout;
    top->addLayout(columns, 1);

    // Left: the menu contents.
    auto *left = new QVBoxLayout;
    auto *heading = new QHBoxLayout;
    auto *menuLabel = new QLabel(tr("&Menu contents:"), this);
    heading->addWidget(menuLabel);
    heading->addSpacing(50);
    // Takes the icon as a function and calls it when the button is made, then adds the button to
    // the heading row, so the order of the calls below is the order on screen.
    const auto toolButton = [this, heading](QPixmap *(*icon)(), const QString &tip) {
        auto *button = new QToolButton(this);
        button->setIcon(QIcon(*icon()));
        button->setAutoRaise(true);
        button->setToolTip(tip);
        heading->addWidget(button);
        return button;
    };
    m_deleteButton = toolButton(iconDelete, tr("Delete"));
    m_moveUpButton = toolButton(iconMoveUp, tr("Move Up"));
    m_moveDownButton = toolButton(iconMoveDown, tr("Move Down"));
    heading->addStretch();
    left->addLayout(heading);
    m_menuContents = new QTreeWidget(this);
    m_menuContents->setColumnCount(1);
    m_menuContents->setHeaderLabels({tr("Title")});
    m_menuContents->setRootIsDecorated(false);
    m_menuContents->header()->setSectionsClickable(false);
    // The single column cannot be dragged, and stretching the last section makes it fill the width
    // of the list.
    m_menuContents->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_menuContents->header()->setStretchLastSection(true);
    // The buddy gives the label's mnemonic a target: Alt+M, from "&Menu contents:", moves the
    // focus to the list. The other labels with buddies work the same way.
    menuLabel->setBuddy(m_menuContents);
    left->addWidget(m_menuContents, 1);
    columns->addLayout(left);

    // Right: the two pages.
    m_tabs = named(new QTabWidget(this), "tabWidget2");
    // Stretch 100 against 0 for the left column gives the extra width of a wider dialog to the
    // pages.
    columns->addWidget(m_tabs, 100);

    m_generalTab = named(new QWidget(m_tabs), "m_generalTab");
    auto *general = new QVBoxLayout(m_generalTab);
    m_titleGroup = new QGroupBox(m_generalTab);
    auto *titleLayout = new QVBoxLayout(m_titleGroup);
    m_titleEdit = new QLineEdit(m_titleGroup);
    titleLayout->addWidget(m_titleEdit);
    general->addWidget(m_titleGroup);

    m_optionsGroup = new QGroupBox(m_generalTab);
    auto *options = new QVBoxLayout(m_optionsGroup);
    auto *applyLabel = new QLabel(tr("&When this tool is applied to a"), m_optionsGroup);
    options->addWidget(applyLabel);
    m_applyCombo = named(new QComboBox(m_optionsGroup), "m_applyCombo");
    applyLabel->setBuddy(m_applyCombo);
    addIndented(options, m_applyCombo);

    // This frame and m_projectFrame are alternatives. Each bundles its rows, so one show or hide
    // call switches them together.
    m_fileFrame = named(new QFrame(m_optionsGroup), "m_fileFrame");
    auto *fileLayout = new QVBoxLayout(m_fileFrame);
    // Zero margins keep the rows inside the frame in line with those placed directly in the group
    // box.
    fileLayout->setContentsMargins(0, 0, 0, 0);
    m_extensionLabel = named(new QLabel(m_fileFrame), "m_extensionLabel");
    fileLayout->addWidget(m_extensionLabel);
    m_extensionCombo = new QComboBox(m_fileFrame);
    m_extensionCombo->setEditable(false);
    m_extensionLabel->setBuddy(m_extensionCombo);
    addIndented(fileLayout, m_extensionCombo);
    options->addWidget(m_fileFrame);

    m_projectFrame = named(new QFrame(m_optionsGroup), "m_projectFrame");
    auto *projectLayout = new QVBoxLayout(m_projectFrame);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->addWidget(new QLabel(tr("Run the tool"), m_projectFrame));
    // Both radio buttons have m_projectFrame as their parent, which makes Qt treat them as one
    // exclusive pair. A different parent for either would break that.
    m_recursiveRadioButton = new QRadioButton(m_projectFrame);
    addIndented(projectLayout, m_recursiveRadioButton);
    m_orLabel = new QLabel(m_projectFrame);
    projectLayout->addWidget(m_orLabel);
    m_commandRadioButton = named(new QRadioButton(m_projectFrame), "m_commandRadioButton");
    addIndented(projectLayout, m_commandRadioButton);
    options->addWidget(m_projectFrame);
    // Hidden at first to match the combo box, which starts on its first entry, "File".
    m_projectFrame->hide();

    // Creates a label with an indented edit below it and stores both through the reference
    // parameters, so the members are set by these calls. The label has no text until
    // languageChange.
    const auto labelled = [this, options](QLabel *&label, const char *labelName, QLineEdit *&edit,
                                          const char *editName) {
        label = named(new QLabel(m_optionsGroup), labelName);
        options->addWidget(label);
        edit = named(new QLineEdit(m_optionsGroup), editName);
        label->setBuddy(edit);
        addIndented(options, edit);
    };
    labelled(m_commandLabel, "m_commandLabel", m_commandEdit, "m_commandEdit");
    labelled(m_argumentsLabel, "m_argumentsLabel", m_argumentsEdit, "m_argumentsEdit");
    labelled(m_directoryLabel, "m_directoryLabel", m_directoryEdit, "m_directoryEdit_2");
    options->addStretch();
    general->addWidget(m_optionsGroup, 1);
    // The tab title is empty for now; languageChange looks the page up by its widget and sets the
    // text.
    m_tabs->addTab(m_generalTab, QString());

    m_optionsTab = named(new QWidget(m_tabs), "m_optionsTab");
    auto *optionsPage = new QVBoxLayout(m_optionsTab);
    m_diagnosticsGroupBox = named(new QGroupBox(m_optionsTab), "m_diagnosticsGroupBox");
    auto *diagnostics = new QVBoxLayout(m_diagnosticsGroupBox);
    m_levelLabel = named(new QLabel(m_diagnosticsGroupBox), "m_levelLabel");
    diagnostics->addWidget(m_levelLabel);
    m_errorLevelCombo = named(new QComboBox(m_diagnosticsGroupBox), "m_errorLevelCombo");
    m_levelLabel->setBuddy(m_errorLevelCombo);
    diagnostics->addWidget(m_errorLevelCombo);
    m_generalRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_generalRegexCheckBox");
    diagnostics->addWidget(m_generalRegexCheckBox);
    m_generalRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_generalRegexEdit");
    diagnostics->addWidget(m_generalRegexEdit);
    m_fileRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_fileRegexCheckBox");
    diagnostics->addWidget(m_fileRegexCheckBox);
    m_fileRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_fileRegexEdit");
    diagnostics->addWidget(m_fileRegexEdit);
    auto *captures = new QHBoxLayout;
    m_fileNameCaptureLabel = named(new QLabel(m_diagnosticsGroupBox), "m_fileNameCaptureLabel");
    m_fileNameCapture = new QSpinBox(m_diagnosticsGroupBox);
    // A spin box starts at 0, so this minimum also raises its value to 1. In a regular expression
    // 1 is the first capture group, 0 being the whole match.
    m_fileNameCapture->setMinimum(1);
    m_fileNameCaptureLabel->setBuddy(m_fileNameCapture);
    m_fileLineCaptureLabel = new QLabel(m_diagnosticsGroupBox);
    m_fileLineCapture = new QSpinBox(m_diagnosticsGroupBox);
    m_fileLineCapture->setMinimum(1);
    m_fileLineCaptureLabel->setBuddy(m_fileLineCapture);
    captures->addWidget(m_fileNameCaptureLabel);
    captures->addWidget(m_fileNameCapture);
    captures->addWidget(m_fileLineCaptureLabel);
    captures->addWidget(m_fileLineCapture);
    diagnostics->addLayout(captures);
    optionsPage->addWidget(m_diagnosticsGroupBox);
    optionsPage->addStretch();
    m_tabs->addTab(m_optionsTab, QString());

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("m_buttonLayout"));
    buttons->addStretch();
    // The call returns the OK button and delivers the Cancel button through the pointer, so
    // m_cancelButton can be used only after this line.
    m_okButton = named(addOkCancel(buttons, this, &m_cancelButton), "m_okButton");
    named(m_cancelButton, "m_cancelButton");
    top->addLayout(buttons);

    // textActivated and clicked report user actions only. Refilling the combo in languageChange or
    // calling setChecked in the slots therefore does not run these handlers again.
    connect(m_applyCombo, &QComboBox::textActivated, this, &ToolConfigureDialog::applyComboTextChanged);
    connect(m_recursiveRadioButton, &QRadioButton::clicked, this, &ToolConfigureDialog::recursiveRadioClicked);
    connect(m_commandRadioButton, &QRadioButton::clicked, this, &ToolConfigureDialog::commandRadioClicked);
    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    // Called by hand because setChecked emits no clicked signal. The form starts with the command
    // fields enabled, as "File" requires.
    updateCommandControls();
    m_commandEdit->setFocus();
    languageChange();
}

ToolConfigureDialog::~ToolConfigureDialog() = default;

// Sets the texts that the constructor left out. Although virtual, the call from the constructor
// runs this version even for a derived dialog, because the derived part does not exist yet.
void ToolConfigureDialog::languageChange()
{
    setWindowTitle(tr("External Tools"));
    m_titleGroup->setTitle(tr("Title"));
    m_optionsGroup->setTitle(tr("Tool options"));
    // The entries are cleared first so that they are not added twice. An empty combo box makes its
    // first new entry the current one, here "File".
    m_applyCombo->clear();
    m_applyCombo->addItems({tr("File"), tr("Project"), tr("Solution")});
    m_extensionLabel->setText(tr("Which matches one of these e&xtensions:"));
    m_recursiveRadioButton->setText(tr("&Recursively on all matching files in the project"));
    m_orLabel->setText(tr("or"));
    m_commandRadioButton->setText(tr("By using the &specific command below"));
    m_commandLabel->setText(tr("Run this &command:"));
    m_argumentsLabel->setText(tr("With these &arguments:"));
    m_directoryLabel->setText(tr("In this &directory:"));
    m_tabs->setTabText(m_tabs->indexOf(m_generalTab), tr("General"));
    m_diagnosticsGroupBox->setTitle(tr("Diagnostics"));
    m_levelLabel->setText(tr("Le&vel:"));
    m_errorLevelCombo->clear();
    m_errorLevelCombo->addItems({tr("Error"), tr("Fatal Error"), tr("Warning"), tr("Information or Notification")});
    m_generalRegexCheckBox->setText(tr("Use this regular expression to identify &general messages:"));
    m_fileRegexCheckBox->setText(tr("Use this regular expression to identify &file-related messages:"));
    m_fileNameCaptureLabel->setText(tr("File &name capture:"));
    m_fileLineCaptureLabel->setText(tr("File &line capture:"));
    m_tabs->setTabText(m_tabs->indexOf(m_optionsTab), tr("Options"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));
}

// Reads the command button alone, since the recursive one is its opposite. It must run after each
// change of the pair, or the six widgets keep their former state.
void ToolConfigureDialog::updateCommandControls()
{
    const bool command = m_commandRadioButton->isChecked();
    // The list type is spelled out because labels and edits have different pointer types, from
    // which no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{m_commandLabel, m_commandEdit, m_argumentsLabel,
                                                       m_argumentsEdit, m_directoryLabel, m_directoryEdit})
        w->setEnabled(command);
}

// Also called for "File", where the radio buttons are hidden but the command fields must be
// usable.
void ToolConfigureDialog::commandRadioClicked()
{
    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    updateCommandControls();
    // Must follow updateCommandControls: coming from the recursive choice the edit is still
    // disabled until then, and a disabled widget does not take the focus.
    m_commandEdit->setFocus();
}

void ToolConfigureDialog::recursiveRadioClicked()
{
    // Qt does not let the checked button of an exclusive pair be unchecked directly, so when the
    // combo box leads here from command mode it is the next line that clears this button.
    m_commandRadioButton->setChecked(false);
    m_recursiveRadioButton->setChecked(true);
    updateCommandControls();
}

// Compares against the same translated strings that languageChange put into the combo, so the
// wording in both places must stay identical for the match to work in every language.
void ToolConfigureDialog::applyComboTextChanged(const QString &text)
{
    if (text == tr("File")) {
        m_fileFrame->show();
        m_projectFrame->hide();
        // A file offers no recursive run, so command mode is forced. Going from "Project" with the
        // recursive choice back to "File" enables the command fields again.
        commandRadioClicked();
        return;
    }
    m_fileFrame->hide();
    m_projectFrame->show();
    // Project and solution share the same rows and differ only in this text: "Solution" gives
    // "&Recursively on all projects".
    m_recursiveRadioButton->setText(text == tr("Project") ? tr("&Recursively on all matching files in the project")
                                                          : tr("&Recursively on all projects"));
    // Picking either entry returns to the recursive choice, even if the specific command was
    // selected before.
    recursiveRadioClicked();
}
