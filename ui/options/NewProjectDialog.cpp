#include "ui/options/NewProjectDialog.h"

#include "foundation/Macros.h"
#include "foundation/PropertyValue.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/FileNameValidator.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewDomProjectTemplate.h"
#include "ui/options/NewProjectHost.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString solutionDirectorySetting()
{
    const EnvironmentPropertyValue *value =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::ProjectsSolutionDirectory) : nullptr;
    return value ? value->value() : QString();
}

// Whether a project of the solution (a linked solution's included) lives in that folder.
bool isProjectDirectory(ProjectElement *element, const QString &folder)
{
    for (ProjectElement *e = element ? element->firstChild() : nullptr; e; e = e->nextSibling()) {
        if (e->type() == ProjectElement::Project && QDir::cleanPath(ProjectSystem::getProjectDirectory(e)) == folder)
            return true;
        if (e->type() == ProjectElement::Solution && isProjectDirectory(e, folder))
            return true;
    }
    return false;
}

} // namespace

NewProjectDialog::NewProjectDialog(QWidget *parent, ProjectElement *solution, NewProjectHost *host)
    : VeskDialog(parent, nullptr, true, "New Project Dialog", QSize(600, 400),
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_solution(solution ? solution : (theProjectSystem ? theProjectSystem->root() : nullptr)),
      m_host(host ? host : &NewProjectHost::standard())
{
    setWindowTitle(QStringLiteral("New Project"));

    struct GroupingButton
    {
        const char *tip;
        QPixmap *(*icon)();
    };
    const GroupingButton buttons[4] = {{"Group by Device", iconDevice},
                                       {"Group by Family", iconFolderClosed},
                                       {"Group by Manufacturer", iconGroupByManufacturer},
                                       {"List Alphabetically", iconAlphabetical}};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(buttons[i].tip));
        button->setIcon(QIcon(*buttons[i].icon()));
        m_groupingButtons[i] = button;
    }
    m_groupingButtons[ByFamily]->setChecked(true);
    connect(m_groupingButtons[ByDevice], &QToolButton::toggled, this, &NewProjectDialog::deviceToggled);
    connect(m_groupingButtons[ByFamily], &QToolButton::toggled, this, &NewProjectDialog::familyToggled);
    connect(m_groupingButtons[ByManufacturer], &QToolButton::toggled, this, &NewProjectDialog::manufacturerToggled);
    connect(m_groupingButtons[Alphabetically], &QToolButton::toggled, this, &NewProjectDialog::alphabeticToggled);

    auto *typesLabel = new QLabel(QStringLiteral("&Project Types:"), this);
    m_tree = new TreeDialogListView(this);
    m_tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_tree->setMinimumWidth(260);
    m_tree->setColumnCount(1);
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(true);
    m_tree->setSorting(-1);
    typesLabel->setBuddy(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onGroupChanged(current); });

    auto *templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    m_icons = new QListWidget(this);
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWordWrap(true);
    m_icons->setGridSize(QSize(75, 72));
    m_icons->setIconSize(QSize(32, 32));
    m_icons->setMinimumWidth(330);
    templatesLabel->setBuddy(m_icons);
    connect(m_icons, &QListWidget::currentItemChanged, this, &NewProjectDialog::refresh);
    connect(m_icons, &QListWidget::itemDoubleClicked, this, &NewProjectDialog::iconDoubleClicked);

    m_description = new QLabel(this);
    m_description->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_description->setIndent(5);
    m_description->setMargin(2);

    auto *solutionBox = new QFrame(this);
    auto *solutionRow = new QHBoxLayout(solutionBox);
    solutionRow->setContentsMargins(5, 5, 5, 5);
    solutionRow->setSpacing(4);
    m_newSolution = new QRadioButton(QStringLiteral("&Create a new solution for the project"), solutionBox);
    m_addToSolution = new QRadioButton(QStringLiteral("&Add the project to the current solution"), solutionBox);
    solutionRow->addWidget(m_newSolution);
    solutionRow->addWidget(m_addToSolution);
    (solution ? m_addToSolution : m_newSolution)->setChecked(true);

    auto *nameLabel = new QLabel(QStringLiteral("&Name:  "), this);
    m_name = new QLineEdit(this);
    m_name->setValidator(new FileNameValidator(m_name));
    nameLabel->setBuddy(m_name);
    // Why OK stays off, or why a typed character was not taken.
    m_nameHint = new QLabel(this);
    m_nameHint->setObjectName(QStringLiteral("NameHint"));
    m_nameHint->hide();
    connect(m_name, &QLineEdit::inputRejected, this,
            [this] { showNameHint(nameRefusal(QValidator::Invalid)); });
    auto *locationLabel = new QLabel(QStringLiteral("&Location:  "), this);
    m_location = new QLineEdit(this);
    locationLabel->setBuddy(m_location);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), this);
    connect(m_browse, &QPushButton::clicked, this, &NewProjectDialog::browseClicked);

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, &NewProjectDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &NewProjectDialog::reject);
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_nameEdited = true; });
    connect(m_location, &QLineEdit::textEdited, this, [this] { m_locationEdited = true; });
    connect(m_name, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);
    connect(m_location, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *grid = new QGridLayout;
    auto *typesRow = new QHBoxLayout;
    typesRow->addWidget(typesLabel);
    typesRow->addStretch();
    for (int i : {ByFamily, ByDevice, ByManufacturer, Alphabetically})
        typesRow->addWidget(m_groupingButtons[i]);
    grid->addLayout(typesRow, 0, 0);
    grid->addWidget(templatesLabel, 0, 1);
    grid->addWidget(m_tree, 1, 0);
    grid->addWidget(m_icons, 1, 1);
    layout->addLayout(grid, 1);
    layout->addWidget(m_description);
    layout->addWidget(solutionBox);
    auto *fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    fields->addWidget(locationLabel, 1, 0);
    fields->addWidget(m_location, 1, 1);
    fields->addWidget(m_browse, 1, 2);
    fields->addWidget(m_nameHint, 2, 1, 1, 2);
    layout->addLayout(fields);
    layout->addWidget(line);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    layout->addLayout(buttonRow);
    m_name->setFocus();

    reloadTemplates();
    refresh();
}

NewProjectDialog::~NewProjectDialog()
{
    // The file's templates point into its document.
    qDeleteAll(std::exchange(m_fileTemplates, {}));
}

void NewProjectDialog::listTemplate(NewProjectTemplate *projectTemplate)
{
    m_tree->ensurePath(projectTemplate->group());
    m_templates.append(projectTemplate);
}

void NewProjectDialog::addTemplate(NewProjectTemplate *projectTemplate)
{
    if (!projectTemplate)
        return;
    m_ownTemplates.append(projectTemplate);
    listTemplate(projectTemplate);
}

void NewProjectDialog::reloadTemplates()
{
    qDeleteAll(std::exchange(m_fileTemplates, {}));
    if (m_file.load(NewProjectTemplateFile::installedFileName())) {
        for (const ProjectTemplateEntry &entry : m_file.templates(m_grouping)) {
            auto *projectTemplate = new NewDomProjectTemplate(this, entry.group, entry.name, entry.type,
                                                              entry.description, *iconChipLarge(),
                                                              entry.element);
            m_fileTemplates.append(projectTemplate);
            listTemplate(projectTemplate);
        }
    }
}

void NewProjectDialog::applyConfiguration(ProjectElement *solution, ProjectElement *project, const QString &name)
{
    m_file.applyConfiguration(solution, project, name);
}

NewProjectTemplate *NewProjectDialog::currentTemplate() const
{
    return m_iconTemplates.value(m_icons->currentItem(), nullptr);
}

void NewProjectDialog::groupingToggled(int grouping, bool on)
{
    if (!on)
        return;
    m_grouping = grouping;
    for (int i = 0; i < 4; ++i) {
        if (i != grouping) {
            const QSignalBlocker blocker(m_groupingButtons[i]);
            m_groupingButtons[i]->setChecked(false);
        }
    }
    {
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
    }
    m_iconTemplates.clear();
    m_folderIcons.clear();
    m_icons->clear();
    m_showingTemplates = false;
    m_templates.clear();
    // The main window's templates are listed again with the file's new grouping.
    for (NewProjectTemplate *own : std::as_const(m_ownTemplates))
        listTemplate(own);
    reloadTemplates();
    refresh();
}

void NewProjectDialog::deviceToggled(bool on)
{
    groupingToggled(ByDevice, on);
}

void NewProjectDialog::familyToggled(bool on)
{
    groupingToggled(ByFamily, on);
}

void NewProjectDialog::manufacturerToggled(bool on)
{
    groupingToggled(ByManufacturer, on);
}

void NewProjectDialog::alphabeticToggled(bool on)
{
    groupingToggled(Alphabetically, on);
}

void NewProjectDialog::onGroupChanged(QTreeWidgetItem *group)
{
    if (!group)
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(false);
    for (QTreeWidgetItem *item = group; item; item = item->parent())
        item->setExpanded(true);

    const QSignalBlocker blocker(m_icons);
    m_iconTemplates.clear();
    m_folderIcons.clear();
    m_icons->clear();
    m_showingTemplates = false;
    const QString path = TreeDialogListView::itemPath(group);
    for (NewProjectTemplate *t : std::as_const(m_templates)) {
        if (t->group() != path)
            continue;
        auto *icon = new QListWidgetItem(QIcon(t->icon()), t->templateName(), m_icons);
        icon->setFlags(icon->flags() & ~Qt::ItemIsDragEnabled);
        m_iconTemplates.insert(icon, t);
        m_showingTemplates = true;
    }
    for (int i = 0; i < group->childCount(); ++i) {
        auto *icon = new QListWidgetItem(QIcon(*iconFolderLarge()), group->child(i)->text(0), m_icons);
        icon->setFlags(icon->flags() & ~Qt::ItemIsDragEnabled);
        m_folderIcons.insert(icon, group->child(i));
    }
    if (m_icons->count() > 0)
        m_icons->setCurrentRow(0);
    m_tree->scrollToItem(group);
    m_tree->setIcons();
    refresh();
}

void NewProjectDialog::iconDoubleClicked(QListWidgetItem *icon)
{
    if (QTreeWidgetItem *group = m_folderIcons.value(icon, nullptr))
        m_tree->setCurrentItem(group);
}

void NewProjectDialog::setCurrentPage(const QString &page, const QString &entry)
{
    m_tree->ensurePathVisible(page);
    // The first icon of a template of that name, else the first icon.
    for (int row = 0; row < m_icons->count(); ++row) {
        const NewProjectTemplate *t = m_iconTemplates.value(m_icons->item(row), nullptr);
        if (t && t->templateName() == entry) {
            m_icons->setCurrentRow(row);
            return;
        }
    }
    if (m_icons->count() > 0)
        m_icons->setCurrentRow(0);
}

QString NewProjectDialog::defaultName(const QString &templateName, ProjectElement *solution)
{
    QString base = templateName;
    base.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('+'), QLatin1Char('p'));
    // Every other character the name field refuses ("-", ".", "/" ...) becomes "_" too.
    for (QChar &c : base)
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(base).arg(n);
        if (!solution || !theProjectSystem || !theProjectSystem->findProjectByName(solution, candidate))
            return candidate;
    }
}

void NewProjectDialog::refresh()
{
    const QSignalBlocker nameBlocker(m_name);
    const QSignalBlocker locationBlocker(m_location);
    if (!m_locationEdited)
        m_location->setText(m_solution ? m_solution->dirPath(true) : solutionDirectorySetting());

    m_description->clear();
    NewProjectTemplate *current = currentTemplate();
    if (current) {
        m_description->setText(current->description());
        const bool choice = !dynamic_cast<NewEmptySolutionTemplate *>(current) && m_solution;
        m_newSolution->setEnabled(choice);
        m_addToSolution->setEnabled(choice);
        if (!m_nameEdited)
            m_name->setText(defaultName(current->templateName(), m_solution));
    }
    QString name = m_name->text();
    int position = 0;
    const QValidator::State state = m_name->validator()->validate(name, position);
    m_ok->setEnabled(m_showingTemplates && state == QValidator::Acceptable);
    showNameHint(!m_showingTemplates || state == QValidator::Acceptable ? QString() : nameRefusal(state));
}

QString NewProjectDialog::nameRefusal(QValidator::State state)
{
    if (state == QValidator::Intermediate)
        return QStringLiteral("Enter a name for the project.");
    return QStringLiteral("A project name may hold only letters, digits, \"_\" and blanks.");
}

void NewProjectDialog::showNameHint(const QString &text)
{
    m_nameHint->setText(text);
    m_nameHint->setVisible(!text.isEmpty());
}

void NewProjectDialog::browseClicked()
{
    const QString folder =
        modalDialogProvider()->existingDirectory(this, QStringLiteral("Project Location"), m_location->text(), true);
    if (folder.isEmpty() || folder == m_location->text())
        return;
    {
        const QSignalBlocker blocker(m_location);
        m_location->setText(folder);
    }
    m_locationEdited = true;
    refresh();
}

void NewProjectDialog::accept()
{
    const QString name = m_name->text().trimmed();
    if (!m_icons->currentItem() || name.isEmpty()) {
        QDialog::accept();
        return;
    }
    const QString location = expandMacros(m_location->text(), globalMacros());
    ProjectElement *solution = m_solution;
    NewProjectHost *host = m_host;
    if (m_newSolution->isChecked()) {
        if (!host->queryCloseSolution(QStringLiteral("Close"))) {
            QDialog::accept();
            return;
        }
        solution = theProjectSystem->newSolution(name, location);
        theProjectSystem->setNewSolution(solution);
        m_solution = solution;
        host->showNewSolution(solution);
        host->setCurrentProject(solution->filePath());
        host->refreshStatusDisplay();
    }
    if (solution && theProjectSystem->findProjectByName(solution, name)) {
        modalDialogProvider()->warning(this, QStringLiteral("Failure"), QStringLiteral("Project name already in use"));
        return;
    }
    // A project made where another project lives gets a folder of its own: its template's files
    // must neither replace nor share that project's.
    QString directory = location;
    if (solution && isProjectDirectory(solution, QDir::cleanPath(location)))
        directory = QDir::cleanPath(location) + QLatin1Char('/') + name;
    hide();
    if (NewProjectTemplate *chosen = currentTemplate(); chosen && solution) {
        if (ProjectElement *element = chosen->create(solution, name, directory))
            host->showNewElement(element);
    }
    QDialog::accept();
}
