#include "ide/windows/project/ProjectDialogs.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "project/FileTemplates.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/FileNameValidator.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString &commonConfiguration()
{
    return ProjectSystem::commonConfiguration;
}

// OK and Cancel at the foot of a dialog.
void addOkCancel(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

QStringList listProperty(ProjectElement *element, const char *key)
{
    if (!theProjectSystem || !element)
        return {};
    const PropertyClass *cls = theProjectSystem->findNodeProperty(QLatin1String(key));
    return cls ? splitList(theProjectSystem->getPropertyValue(element, cls, commonConfiguration())) : QStringList();
}

void setListProperty(ProjectElement *element, const char *key, const QStringList &items)
{
    theProjectSystem->setPropertyValue(element, QLatin1String(key), commonConfiguration(), joinList(items), false);
}

QListWidgetItem *checkItem(QListWidget *list, const QString &text, bool on)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QStringList checkedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

// Every configuration element of that name in the tree; each is put back under its parent so
// that the parent finds it by its new name.
void renameConfigurations(ProjectElement *element, const QString &from, const QString &to)
{
    for (ProjectElement *c = element->firstChild(); c;) {
        ProjectElement *next = c->nextSibling();
        if (c->type() == ProjectElement::Configuration && c->displayName() == from) {
            element->removeChild(c);
            theProjectSystem->renameElement(c, to);
            element->appendChild(c);
        } else {
            renameConfigurations(c, from, to);
        }
        c = next;
    }
}

} // namespace

NewFileTemplate::NewFileTemplate(QObject *owner, const QString &extension, const QString &description,
                                 const QString &name, const QString &group, const QPixmap &icon)
    : QObject(owner), m_extension(extension), m_description(description), m_name(name), m_group(group), m_icon(icon)
{
}

bool NewFileTemplate::create(const QString &path) const
{
    // The template names the new file through the input-file macros.
    const QFileInfo info(path);
    MacroMap macros;
    setMacro(macros, QStringLiteral("InputFileName"), info.fileName());
    setMacro(macros, QStringLiteral("InputName"), info.completeBaseName());
    setMacro(macros, QStringLiteral("InputExt"), info.suffix());
    const QString text = expandMacros(fileTemplateText(m_group + QLatin1Char('/') + m_name), macros);
    if (!confirmFileWrite(path, QIODevice::WriteOnly))
        return false;
    return writeFileAtomically(path, text.toUtf8());
}

NewFileDialog::NewFileDialog(QWidget *mainWindow, ProjectElement *project, Opener opener)
    : QDialog(mainWindow), m_project(project), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("new-file-dialog"));
    setWindowTitle(QStringLiteral("New File"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    layout->addLayout(lists, 1);
    m_groups = new QListWidget(this);
    m_groups->setMaximumWidth(160);
    m_templates = new QListWidget(this);
    m_templates->setViewMode(QListView::IconMode);
    m_templates->setMovement(QListView::Static);
    m_templates->setResizeMode(QListView::Adjust);
    m_templates->setWordWrap(true);
    m_templates->setGridSize(QSize(90, 72));
    m_templates->setIconSize(QSize(32, 32));
    lists->addWidget(m_groups);
    lists->addWidget(m_templates, 1);
    connect(m_groups, &QListWidget::currentItemChanged, this, &NewFileDialog::showGroup);

    auto *fields = new QGridLayout;
    layout->addLayout(fields);
    auto *nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setValidator(new FileNameValidator(m_name));
    nameLabel->setBuddy(m_name);
    auto *folderLabel = new QLabel(QStringLiteral("&Location:"), this);
    m_folder = new QLineEdit(this);
    folderLabel->setBuddy(m_folder);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, &NewFileDialog::browse);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    fields->addWidget(folderLabel, 1, 0);
    fields->addWidget(m_folder, 1, 1);
    fields->addWidget(browse, 1, 2);
    addOkCancel(this, layout);

    // New files go to the project's folder, else beside the solution, else where new projects go.
    QString folder;
    if (m_project)
        folder = ProjectSystem::getProjectDirectory(m_project);
    if (folder.isEmpty() && theProjectSystem && theProjectSystem->root())
        folder = theProjectSystem->root()->dirPath(true);
    if (folder.isEmpty() && environmentSettings)
        if (EnvironmentPropertyValue *v = environmentSettings->value(EnvironmentSetting::ProjectsSolutionDirectory))
            folder = v->value();
    m_folder->setText(folder);
    resize(520, 380);
}

NewFileDialog::~NewFileDialog() = default;

void NewFileDialog::addTemplate(NewFileTemplate *fileTemplate)
{
    if (!fileTemplate)
        return;
    m_all.append(fileTemplate);
    if (m_groups->findItems(fileTemplate->group(), Qt::MatchExactly).isEmpty())
        m_groups->addItem(fileTemplate->group());
}

void NewFileDialog::setCurrentGroup(const QString &group)
{
    const QList<QListWidgetItem *> found = m_groups->findItems(group, Qt::MatchExactly);
    if (!found.isEmpty())
        m_groups->setCurrentItem(found.first());
}

void NewFileDialog::showGroup()
{
    m_shown.clear();
    m_templates->clear();
    const QString group = m_groups->currentItem() ? m_groups->currentItem()->text() : QString();
    for (NewFileTemplate *t : std::as_const(m_all)) {
        if (t->group() != group)
            continue;
        auto *item = new QListWidgetItem(QIcon(t->icon()), t->name(), m_templates);
        item->setToolTip(t->description());
        m_shown.insert(item, t);
    }
    if (m_templates->count() > 0)
        m_templates->setCurrentRow(0);
}

NewFileTemplate *NewFileDialog::currentTemplate() const
{
    return m_shown.value(m_templates->currentItem(), nullptr);
}

QString NewFileDialog::filePath() const
{
    const NewFileTemplate *t = currentTemplate();
    return m_folder->text() + QLatin1Char('/') + m_name->text().trimmed() + QLatin1Char('.')
           + (t ? t->extension() : QString());
}

void NewFileDialog::browse()
{
    const QString folder =
        modalDialogProvider()->existingDirectory(this, QStringLiteral("Location"), m_folder->text(), true);
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void NewFileDialog::accept()
{
    const NewFileTemplate *t = currentTemplate();
    if (!t || m_name->text().trimmed().isEmpty())
        return;
    const QString path = filePath();
    if (!t->create(path)) {
        modalDialogProvider()->warning(this, QStringLiteral("New File"), QStringLiteral("Cannot create ") + path);
        return;
    }
    if (m_project && theProjectSystem)
        theProjectSystem->addFile(m_project, relativeOrAbsolutePath(ProjectSystem::getProjectDirectory(m_project), path),
                                  false);
    if (m_opener)
        m_opener(path);
    QDialog::accept();
}

ProjectDependenciesDialog::ProjectDependenciesDialog(QWidget *parent, ProjectElement *project, bool dependenciesFirst)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("project-dependencies-dialog"));
    setWindowTitle(QStringLiteral("Project Dependencies"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages);

    auto *dependencies = new QWidget;
    auto *dependencyLayout = new QVBoxLayout(dependencies);
    dependencyLayout->addWidget(new QLabel(QStringLiteral("&Project:"), dependencies));
    m_projectBox = new QComboBox(dependencies);
    dependencyLayout->addWidget(m_projectBox);
    dependencyLayout->addWidget(new QLabel(QStringLiteral("&Depends on:"), dependencies));
    m_dependencies = new QTreeWidget(dependencies);
    m_dependencies->setHeaderHidden(true);
    m_dependencies->setRootIsDecorated(false);
    dependencyLayout->addWidget(m_dependencies);
    m_pages->addTab(dependencies, QStringLiteral("Dependencies"));

    m_order = new QListWidget;
    m_pages->addTab(m_order, QStringLiteral("Build Order"));
    addOkCancel(this, layout);

    if (theProjectSystem && theProjectSystem->root())
        for (const QString &name : theProjectSystem->projectNames())
            m_projectBox->addItem(name);
    if (project)
        m_projectBox->setCurrentIndex(std::max(0, m_projectBox->findText(theProjectSystem->projectNameOf(project))));
    connect(m_projectBox, &QComboBox::currentIndexChanged, this, &ProjectDependenciesDialog::showProject);
    connect(m_dependencies, &QTreeWidget::itemChanged, this, &ProjectDependenciesDialog::dependencyChanged);
    connect(m_pages, &QTabWidget::currentChanged, this, &ProjectDependenciesDialog::refreshBuildOrder);
    showProject();
    refreshBuildOrder();
    m_pages->setCurrentIndex(dependenciesFirst ? 0 : 1);
    resize(420, 360);
}

ProjectDependenciesDialog::~ProjectDependenciesDialog() = default;

ProjectElement *ProjectDependenciesDialog::selectedProject() const
{
    if (!theProjectSystem || !theProjectSystem->root())
        return nullptr;
    return theProjectSystem->findProjectByName(theProjectSystem->root(), m_projectBox->currentText());
}

void ProjectDependenciesDialog::showProject()
{
    m_filling = true;
    m_dependencies->clear();
    const QString name = m_projectBox->currentText();
    const QStringList chosen = m_edited.contains(name) ? m_edited.value(name)
                                                       : listProperty(selectedProject(), "project_dependencies");
    for (int i = 0; i < m_projectBox->count(); ++i) {
        const QString other = m_projectBox->itemText(i);
        if (other == name)
            continue;
        auto *item = new QTreeWidgetItem(m_dependencies, {other});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, chosen.contains(other) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void ProjectDependenciesDialog::dependencyChanged()
{
    if (m_filling)
        return;
    QStringList chosen;
    for (int i = 0; i < m_dependencies->topLevelItemCount(); ++i)
        if (m_dependencies->topLevelItem(i)->checkState(0) == Qt::Checked)
            chosen << m_dependencies->topLevelItem(i)->text(0);
    m_edited.insert(m_projectBox->currentText(), chosen);
}

void ProjectDependenciesDialog::refreshBuildOrder()
{
    m_order->clear();
    if (!theProjectSystem || !theProjectSystem->root())
        return;
    for (ProjectElement *p : theProjectSystem->getBuildOrder(theProjectSystem->root(), commonConfiguration()))
        m_order->addItem(theProjectSystem->projectNameOf(p));
}

void ProjectDependenciesDialog::accept()
{
    for (auto it = m_edited.cbegin(); it != m_edited.cend(); ++it)
        if (ProjectElement *p = theProjectSystem->findProjectByName(theProjectSystem->root(), it.key()))
            setListProperty(p, "project_dependencies", it.value());
    QDialog::accept();
}

ProjectConfigurationsDialog::ProjectConfigurationsDialog(QWidget *parent, ProjectElement *element)
    : QDialog(parent),
      m_solution(element ? element->findSolution() : (theProjectSystem ? theProjectSystem->root() : nullptr))
{
    setObjectName(QStringLiteral("project-configurations-dialog"));
    setWindowTitle(QStringLiteral("Configurations"));
    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    const auto button = [this, buttons](const QString &text, void (ProjectConfigurationsDialog::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("&Add..."), &ProjectConfigurationsDialog::addClicked);
    button(QStringLiteral("&Rename..."), &ProjectConfigurationsDialog::renameClicked);
    button(QStringLiteral("R&emove"), &ProjectConfigurationsDialog::removeClicked);
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    fill();
    resize(380, 300);
}

ProjectConfigurationsDialog::~ProjectConfigurationsDialog() = default;

void ProjectConfigurationsDialog::fill()
{
    m_list->clear();
    if (theProjectSystem && m_solution)
        m_list->addItems(theProjectSystem->getConfigurationNames(
            m_solution, ProjectSystem::IncludeVisible | ProjectSystem::IncludeHidden));
    m_list->setCurrentRow(0);
}

bool ProjectConfigurationsDialog::addConfiguration(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!m_solution || trimmed.isEmpty() || trimmed == commonConfiguration()
        || theProjectSystem->findConfigurationChild(m_solution, trimmed))
        return false;
    theProjectSystem->newConfiguration(m_solution, trimmed, false);
    fill();
    return true;
}

bool ProjectConfigurationsDialog::renameConfiguration(const QString &from, const QString &to)
{
    const QString trimmed = to.trimmed();
    if (!m_solution || from == commonConfiguration() || trimmed.isEmpty() || trimmed == commonConfiguration()
        || theProjectSystem->findConfigurationChild(m_solution, trimmed))
        return false;
    renameConfigurations(m_solution, from, trimmed);
    fill();
    return true;
}

void ProjectConfigurationsDialog::removeConfiguration(const QString &name)
{
    if (!m_solution || name == commonConfiguration())
        return;
    theProjectSystem->removeConfiguration(m_solution, name);
    fill();
}

void ProjectConfigurationsDialog::addClicked()
{
    bool ok = false;
    const QString name = modalDialogProvider()->text(this, QStringLiteral("Add Configuration"),
                                                     QStringLiteral("Configuration name:"), QString(), &ok);
    if (ok && !addConfiguration(name))
        modalDialogProvider()->warning(this, QStringLiteral("Configurations"),
                                       QStringLiteral("There is already a configuration named ") + name);
}

void ProjectConfigurationsDialog::renameClicked()
{
    if (!m_list->currentItem())
        return;
    const QString from = m_list->currentItem()->text();
    bool ok = false;
    const QString to = modalDialogProvider()->text(this, QStringLiteral("Rename Configuration"),
                                                   QStringLiteral("Configuration name:"), from, &ok);
    if (ok && to != from && !renameConfiguration(from, to))
        modalDialogProvider()->warning(this, QStringLiteral("Configurations"),
                                       QStringLiteral("There is already a configuration named ") + to);
}

void ProjectConfigurationsDialog::removeClicked()
{
    if (m_list->currentItem())
        removeConfiguration(m_list->currentItem()->text());
}

MacroDialog::MacroDialog(QWidget *parent, ProjectElement *project) : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("macro-dialog"));
    setWindowTitle(QStringLiteral("Project Macros"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Macros of the project, one name=value a line:"), this));
    m_edit = new QPlainTextEdit(this);
    m_edit->setPlainText(listProperty(project, "macros").join(QLatin1Char('\n')));
    m_edit->setEnabled(project != nullptr);
    layout->addWidget(m_edit);
    addOkCancel(this, layout);
    resize(420, 300);
}

MacroDialog::~MacroDialog() = default;

void MacroDialog::accept()
{
    if (m_project) {
        QStringList lines;
        for (const QString &line : m_edit->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        setListProperty(m_project, "macros", lines);
    }
    QDialog::accept();
}

BatchBuildConfigurationsDialog::BatchBuildConfigurationsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("batch-build-dialog"));
    setWindowTitle(QStringLiteral("Batch Build Configurations"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Configurations a batch build builds:"), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    addOkCancel(this, layout);
    ProjectElement *solution = theProjectSystem ? theProjectSystem->root() : nullptr;
    if (solution) {
        const QStringList chosen = theProjectSystem->getBatchBuildConfigurations(solution, commonConfiguration());
        for (const QString &name : theProjectSystem->getConfigurationNames(solution, ProjectSystem::IncludeVisible))
            checkItem(m_list, name, chosen.contains(name));
    }
    resize(360, 300);
}

BatchBuildConfigurationsDialog::~BatchBuildConfigurationsDialog() = default;

void BatchBuildConfigurationsDialog::accept()
{
    if (theProjectSystem && theProjectSystem->root())
        theProjectSystem->setBatchBuildConfigurations(theProjectSystem->root(), commonConfiguration(),
                                                      checkedTexts(m_list));
    QDialog::accept();
}
