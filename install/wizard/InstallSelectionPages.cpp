/*
 * Builds the wizard pages on which the user chooses what gets installed and where, and writes each
 * choice straight into the configuration items, the application's macros or its mode as it is
 * made. The check-list pages share one base: a derived constructor collects matching items, and
 * each becomes a row bound to its item in both directions. The folder pages keep their value in a
 * macro that fills the edit field and is rewritten whenever the text changes. The configuration
 * page maps radio button ids onto the application's mode and follows changes made elsewhere.
 * Signals run both ways in places, so the comparisons and the order of connections below matter.
 */
#include "install/wizard/InstallSelectionPages.h"

#include "install/engine/InstallMacros.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The row adds itself to the page's list, which then owns and deletes it; the QObject side has no
// parent. Because the row is also the receiver of the item's signal, deleting it ends the
// connection.
InstallConfigurationItemCheckBox::InstallConfigurationItemCheckBox(const QString &text, const QString &description,
                                                                   InstallCheckBoxDialog *page,
                                                                   InstallConfigurationItem *item)
    : QTreeWidgetItem(QStringList{text})
    , m_item(item)
    , m_description(description)
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Calls the base class directly so that the override does not run: the row gets the check
    // state it needs to show a box, and the item is not told that it was switched off. Going
    // through setCheckState is for real changes only.
    QTreeWidgetItem::setData(0, Qt::CheckStateRole, Qt::Unchecked);
    page->list()->addTopLevelItem(this);
    connect(item, &InstallConfigurationItem::willInstallChanged, this,
            &InstallConfigurationItemCheckBox::willInstallChanged);
    // A row can be toggled only while its item's parent will be installed; willInstallChanged
    // repeats this test later.
    setDisabled(!item->parentWillInstall());
    // This does go through the override, so an item that will install also receives
    // setInstall(true, false) while its row is being built.
    if (item->willInstall())
        setCheckState(0, Qt::Checked);
}

// Clicks and setCheckState both arrive here, which makes it the one place where a change of the
// box is noticed. The state is compared before and after the base class stores it, so writing the
// same value again, or changing another role such as the text, does not reach the item. Only
// Checked counts as on: going from Unchecked to PartiallyChecked reports nothing.
void InstallConfigurationItemCheckBox::setData(int column, int role, const QVariant &value)
{
    const bool before = isOn();
    QTreeWidgetItem::setData(column, role, value);
    // The new state is already stored at this point, so if the item answers with
    // willInstallChanged during the call, that slot finds the box as wanted and the exchange ends.
    if (role == Qt::CheckStateRole && isOn() != before)
        stateChange(isOn());
}

void InstallConfigurationItemCheckBox::stateChange(bool on)
{
    m_item->setInstall(on, false);
}

// Brings the row in line with its item. Any non-zero state means checked: with state 1 on an
// unchecked row, setCheckState runs setData, which calls stateChange(true) and so setInstall(true,
// false) on the item. A change that starts in the item is therefore also handed back to it once.
void InstallConfigurationItemCheckBox::willInstallChanged(int state)
{
    setDisabled(!m_item->parentWillInstall());
    const Qt::CheckState wanted = state ? Qt::Checked : Qt::Unchecked;
    // Without this test, each echo from the item would set the box again.
    if (checkState(0) != wanted)
        setCheckState(0, wanted);
}

InstallCheckBoxDialog::InstallCheckBoxDialog(InstallApplication *application, const QString &title,
                                             const QString &subtitle, const QString &text, int state,
                                             const QString &next, const QString &back, const QString &help,
                                             const QString &cancel)
    : InstallTextDialog(application, title, subtitle, text, state, next, back, help, cancel)
    , m_list(new QTreeWidget(this))
    , m_description(new QLabel(this))
{
    m_list->setObjectName(QStringLiteral("items"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Item")});
    m_list->header()->hide();
    m_list->setRootIsDecorated(false);
    // Rows are ordered by their displayed text, not by the order of adding, so a row's index says
    // nothing about its item's place in the configuration list.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &InstallCheckBoxDialog::selectionChanged);
    pageLayout()->addWidget(m_list);
    // Rich text is needed for the bold heading, and it means that markup in an item's description
    // is interpreted too.
    m_description->setTextFormat(Qt::RichText);
    m_description->setWordWrap(true);
    pageLayout()->addWidget(m_description);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 110, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Nothing is selected yet, so this call just puts the bare heading into the label.
    selectionChanged();
}

// Macros in both strings are expanded here, so callers pass them raw, and sorting works on the
// expanded text. The returned row belongs to the list.
InstallConfigurationItemCheckBox *InstallCheckBoxDialog::addItem(const QString &text, const QString &description,
                                                                 InstallConfigurationItem *item)
{
    return new InstallConfigurationItemCheckBox(expandMacros(text), expandMacros(description), this, item);
}

int InstallCheckBoxDialog::count() const
{
    return m_list->topLevelItemCount();
}

// Returns the label's source text, including the bold markup and the heading, even when no row is
// selected.
QString InstallCheckBoxDialog::descriptionText() const
{
    return m_description->text();
}

void InstallCheckBoxDialog::selectionChanged()
{
    QString text = QStringLiteral("<b>Description:</b> ");
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // The tree keeps its default single selection, so the first entry is the only one. The cast
    // requires every row in this list to be an InstallConfigurationItemCheckBox; a plain
    // QTreeWidgetItem added through list() would make it undefined behaviour.
    if (!selected.isEmpty())
        text += static_cast<InstallConfigurationItemCheckBox *>(selected.first())->description() + QLatin1Char('.');
    m_description->setText(text);
}

InstallAssociateFilesDialog::InstallAssociateFilesDialog(InstallApplication *application)
    : InstallCheckBoxDialog(application, QStringLiteral("Associate Files"),
                            QStringLiteral("Select the file types you want to associate with $(Product)."),
                            QStringLiteral("The installer can associate the following file types with $(Product) "
                                           "$(Version).<p>Select the files you want associate, then click Next to "
                                           "continue."),
                            0, standardNextText(), standardBackText(), standardHelpText(), standardCancelText())
{
    // The extension and type name are read as Qt properties because the callbacks receive the base
    // item type. An extension of "txt" gives the row "txt Files"; an item without that property
    // would give just " Files". Every shown item of the class is accepted.
    addItems(
        "InstallFileAssociationConfigurationItem",
        [](InstallConfigurationItem *item) { return item->property("extension").toString() + QStringLiteral(" Files"); },
        [](InstallConfigurationItem *item) { return item->property("fileTypeName").toString(); },
        [](InstallConfigurationItem *) { return true; });
}

InstallEnvironmentVariablesDialog::InstallEnvironmentVariablesDialog(InstallApplication *application)
    : InstallCheckBoxDialog(application, QStringLiteral("Update Environment Variables"),
                            QStringLiteral("Select the environment variables that you want to update."),
                            QStringLiteral("The installer can update the following environment variables in order "
                                           "to run $(Product) $(Version).<p>Select the environment variables you "
                                           "want to update, then click Next to continue."),
                            0, standardNextText(), standardBackText(), standardHelpText(), standardCancelText())
{
    // An item named PATH would appear as "Update PATH". These rows carry no description of their
    // own.
    addItems(
        "InstallSystemEnvironmentConfigurationItem",
        [](InstallConfigurationItem *item) { return QStringLiteral("Update ") + item->name(); },
        [](InstallConfigurationItem *) { return QString(); }, [](InstallConfigurationItem *) { return true; });
}

InstallOptionalDialog::InstallOptionalDialog(InstallApplication *application)
    : InstallCheckBoxDialog(application, QStringLiteral("Additional Components"),
                            QStringLiteral("Select the additional components to install."),
                            QStringLiteral("The installer can install the following additional components.<p>Select "
                                           "required components, then click Next to continue."),
                            0, standardNextText(), standardBackText(), standardHelpText(), standardCancelText())
{
    // The class asked for is the items' common base type, so the level test does the narrowing: a
    // shown item named Samples at level 3 becomes "Install Samples", while one at level 2 gets no
    // row.
    addItems(
        "InstallConfigurationItem",
        [](InstallConfigurationItem *item) { return QStringLiteral("Install ") + item->name(); },
        [](InstallConfigurationItem *item) { return item->description(); },
        [](InstallConfigurationItem *item) { return item->level() == 3; });
}

InstallChooseDestinationDialog::InstallChooseDestinationDialog(InstallApplication *application)
    : InstallWizardDialog(application, QStringLiteral("Choose Destination Location"),
                          QStringLiteral("Select folder where Setup will install files."), 0, standardNextText(), standardBackText(),
                          standardHelpText(), standardCancelText())
    , m_edit(new QLineEdit)
{
    auto *label = new QLabel(expandMacros(QStringLiteral("Setup will install $(Product) $(Version) in the following "
                                                         "folder.<p>To install to this folder, click Next. To install "
                                                         "to a different folder, click Browse and select another "
                                                         "folder.")),
                             this);
    label->setWordWrap(true);
    pageLayout()->addWidget(label);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *group = new QGroupBox(QStringLiteral("Destination Folder"), this);
    auto *row = new QHBoxLayout(group);
    // The edit field was created without a parent, since the group box did not exist yet; from
    // here on the group owns it.
    m_edit->setParent(group);
    m_edit->setObjectName(QStringLiteral("destination"));
    row->addWidget(m_edit);
    auto *browseButton = new QToolButton(group);
    browseButton->setObjectName(QStringLiteral("browse"));
    browseButton->setText(QStringLiteral("..."));
    row->addWidget(browseButton);
    pageLayout()->addWidget(group);
    connect(m_edit, &QLineEdit::textChanged, this, &InstallChooseDestinationDialog::textChanged);
    connect(browseButton, &QToolButton::clicked, this, &InstallChooseDestinationDialog::browse);
    // Set after connecting, so a non-empty initial folder passes through textChanged and DestDir
    // is rewritten with its expanded text. References it contained are thereby resolved when the
    // page is built.
    m_edit->setText(expandMacros(QStringLiteral("$(DestDir)")));
}

void InstallChooseDestinationDialog::textChanged(const QString &text)
{
    // As typed: a "$(" the user types is a folder name, not a reference.
    setLiteralMacro(QStringLiteral("DestDir"), text);
}

void InstallChooseDestinationDialog::browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Please select destination folder."),
                                                             expandMacros(QStringLiteral("$(DestDir)")));
    // An empty result means the folder dialog was cancelled; DestDir and the field keep their
    // values.
    if (folder.isEmpty())
        return;
    // The macro must be stored first, because the field is then filled from it; in the reverse
    // order the old folder would reappear. Changing the field triggers textChanged, which stores
    // the same folder again.
    setLiteralMacro(QStringLiteral("DestDir"), folder);
    m_edit->setText(expandMacros(QStringLiteral("$(DestDir)")));
}

InstallProgramFolderDialog::InstallProgramFolderDialog(InstallApplication *application)
    : InstallWizardDialog(application, QStringLiteral("Select Program Folder"),
                          QStringLiteral("Please select a program folder."), 0, standardNextText(), standardBackText(), standardHelpText(),
                          standardCancelText())
    , m_edit(new QLineEdit)
{
    auto *label = new QLabel(QStringLiteral("Setup will add program icons to the Program Folder below.<p>You may type "
                                            "a new folder name. Click Next to continue."),
                             this);
    label->setWordWrap(true);
    pageLayout()->addWidget(label);
    auto *group = new QGroupBox(QStringLiteral("Program Folder"), this);
    auto *row = new QHBoxLayout(group);
    m_edit->setParent(group);
    m_edit->setObjectName(QStringLiteral("program-folder"));
    row->addWidget(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &InstallProgramFolderDialog::textChanged);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pageLayout()->addWidget(group);
    // As on the destination page, filling the field after connecting writes the expanded value
    // back into the macro.
    m_edit->setText(expandMacros(QStringLiteral("$(ProgramFolderDir)")));
}

// Stored as a literal for the same reason as the destination: a typed "$(" stays part of the name.
void InstallProgramFolderDialog::textChanged(const QString &text)
{
    setLiteralMacro(QStringLiteral("ProgramFolderDir"), text);
}

InstallConfigurationDialog::InstallConfigurationDialog(InstallApplication *application)
    : InstallWizardDialog(application, QStringLiteral("Choose Configuration"),
                          QStringLiteral("Select the type of installation to carry out."), 0, standardNextText(), standardBackText(),
                          standardHelpText(), standardCancelText())
    , m_group(new QButtonGroup(this))
{
    auto *box = new QGroupBox(QStringLiteral("Configuration"), this);
    auto *grid = new QGridLayout(box);
    // The row order is part of the logic: the index becomes the button id, and update casts that
    // id to InstallApplication::Mode. Reordering or inserting rows requires the enum values, the
    // loop bound and the range check in update to match.
    static const char *const rows[][2] = {
        {"Minimal", "Install the minimum number of files required for installation"},
        {"Typical", "Install all the files required for most users"},
        {"Full", "Install all files"},
        {"Custom", "Manually select the files to install"},
    };
    for (int id = 0; id < 4; ++id) {
        auto *button = new QRadioButton(QString::fromUtf8(rows[id][0]), box);
        button->setObjectName(QString::fromUtf8(rows[id][0]).toLower());
        m_group->addButton(button, id);
        grid->addWidget(button, id, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(rows[id][1]), box), id, 1);
    }
    pageLayout()->addWidget(box);
    if (application) {
        // button() returns null for a mode without a matching id, in which case no button starts
        // out checked.
        if (QAbstractButton *current = m_group->button(application->mode()))
            current->setChecked(true);
        connect(application, &InstallApplication::modeChanged, this,
                &InstallConfigurationDialog::installationModeChanged);
    }
    // idClicked is emitted for clicks but not for setChecked, so selecting a button from
    // installationModeChanged does not call update again.
    connect(m_group, &QButtonGroup::idClicked, this, &InstallConfigurationDialog::update);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Clicking Full, for example, passes id 2 and sets Mode(2); ids outside 0 to 3 are ignored before
// the cast. The name hides QWidget::update, so a repaint from this class needs the qualified call.
void InstallConfigurationDialog::update(int id)
{
    if (id >= 0 && id <= 3 && application())
        application()->setMode(InstallApplication::Mode(id));
}

// The signal's argument is ignored and the mode is read from the application, so the page shows
// the mode in force when the slot runs. The group is exclusive, so checking one button clears the
// previous one.
void InstallConfigurationDialog::installationModeChanged(InstallApplication::Mode)
{
    if (!application())
        return;
    if (QAbstractButton *button = m_group->button(application()->mode()))
        button->setChecked(true);
}
