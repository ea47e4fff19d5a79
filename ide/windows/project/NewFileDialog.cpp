#include "ide/windows/project/NewFileDialog.h"

#include "build/BuildSystem.h"
#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectDialogRows.h"
#include "ide/windows/project/ProjectWindow.h"
#include "project/FileTemplates.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/FileNameValidator.h"
#include "ui/controls/TreeDialogListView.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

void openInEditor(const QString &path)
{
    if (EditorsInterface *editors = editorsInterface())
        editors->openFile(Path(path));
}

// False when the target holds the file and the user does not want it twice.
bool mayAddFile(ProjectElement *target, const QString &path)
{
    if (!theProjectSystem->containsFile(target, Path(path)))
        return true;
    VeskMessageBox question(QStringLiteral("File already in project"),
                            QStringLiteral("The file ") + QFileInfo(path).fileName()
                                + QStringLiteral(" is already in the project - continue"),
                            VeskMessageBox::Warning, VeskMessageBox::Yes | VeskMessageBox::Default,
                            VeskMessageBox::No | VeskMessageBox::Escape, 0);
    return modalDialogProvider()->exec(&question) == VeskMessageBox::Yes;
}

} // namespace

NewFileTemplate::NewFileTemplate(QObject *owner, const QString &extension, const QString &description,
                                 const QString &name, const QString &group, const QPixmap &icon)
    : QObject(owner), m_group(group), m_name(name), m_description(description), m_extension(extension), m_icon(icon)
{
}

ProjectElement *NewFileTemplate::create(ProjectElement *target, const QString &path, const QString &configuration,
                                        MacroMap macros) const
{
    if (!target || !theProjectSystem) {
        ConfirmingFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.close();
        openInEditor(path);
        return nullptr;
    }
    if (!mayAddFile(target, path))
        return nullptr;
    ProjectElement *element =
        theProjectSystem->addFile(target, relativeOrAbsolutePath(theProjectSystem->projectDirectoryOf(target), path), false);
    if (!element)
        return nullptr;
    if (theProjectWindow)
        theProjectWindow->addedElement(element);
    if (theBuildSystem)
        macros = mergeMacros(macros, theBuildSystem->getBuildMacros(element, configuration));
    const QString text = fileTemplateText(m_group + QLatin1Char('/') + m_name);
    const QString filePath = element->absoluteFilePath();
    BuildSystem::makeFileDirectory(filePath);
    ConfirmingFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        QTextStream stream(&file);
        stream << expandMacros(text, macros);
        stream.flush();
        file.close();
    }
    openInEditor(filePath);
    return element;
}

NewFileDialog::NewFileDialog(QWidget *mainWindow, ProjectElement *target, const QString &configuration)
    : VeskDialog(mainWindow, "new-file-dialog", true, "New File Dialog", QSize(600, 400),
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_target(target), m_configuration(configuration)
{
    setWindowTitle(QStringLiteral("New File"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);

    auto *lists = new QGridLayout;
    lists->setSpacing(5);
    outer->addLayout(lists, 1);
    auto *categoriesLabel = new QLabel(QStringLiteral("&Categories:"), this);
    auto *templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    m_categories = new TreeDialogListView(this);
    m_categories->setMinimumSize(150, 150);
    m_categories->setHeaderLabels({QString()});
    m_categories->setHeaderHidden(true);
    m_categories->header()->setStretchLastSection(true);
    m_templates = new QListWidget(this);
    m_templates->setViewMode(QListView::IconMode);
    m_templates->setMovement(QListView::Static);
    m_templates->setResizeMode(QListView::Adjust);
    m_templates->setWordWrap(true);
    m_templates->setGridSize(QSize(75, 72));
    m_templates->setIconSize(QSize(32, 32));
    m_templates->setMinimumSize(330, 150);
    categoriesLabel->setBuddy(m_categories);
    templatesLabel->setBuddy(m_templates);
    lists->addWidget(categoriesLabel, 0, 0);
    lists->addWidget(templatesLabel, 0, 1);
    lists->addWidget(m_categories, 1, 0);
    lists->addWidget(m_templates, 1, 1);
    lists->setColumnStretch(1, 1);

    outer->addSpacing(2);
    m_description = new QLabel(this);
    m_description->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_description->setIndent(5);
    outer->addWidget(m_description);
    outer->addSpacing(8);

    auto *choices = new QGroupBox(this);
    auto *choicesLayout = new QHBoxLayout(choices);
    choicesLayout->setContentsMargins(5, 5, 5, 5);
    choicesLayout->addSpacing(4);
    m_standalone = new QRadioButton(QStringLiteral("C&reate a new file not linked to a project"), choices);
    m_projectChoice = new QRadioButton(QStringLiteral("&Add a new file to the current project"), choices);
    choicesLayout->addWidget(m_standalone);
    choicesLayout->addWidget(m_projectChoice);
    outer->addWidget(choices);
    outer->addSpacing(8);
    (m_target ? m_projectChoice : m_standalone)->setChecked(true);

    auto *fields = new QGridLayout;
    fields->setSpacing(4);
    outer->addLayout(fields);
    auto *nameLabel = new QLabel(QStringLiteral("&Name:  "), this);
    m_name = new QLineEdit(this);
    m_name->setValidator(new FileNameValidator(m_name));
    nameLabel->setBuddy(m_name);
    auto *locationLabel = new QLabel(QStringLiteral("&Location:  "), this);
    m_location = new QLineEdit(this);
    locationLabel->setBuddy(m_location);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 2);
    fields->addWidget(locationLabel, 1, 0);
    fields->addWidget(m_location, 1, 1);
    fields->addWidget(browse, 1, 2);
    m_name->setText(QStringLiteral("<Enter name>"));
    m_name->selectAll();

    outer->addSpacing(6);
    outer->addSpacing(8);
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    outer->addWidget(line);
    outer->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    outer->addLayout(buttons);
    buttons->addStretch();
    m_ok = addOkCancel(buttons, this);

    connect(m_categories, &QTreeWidget::currentItemChanged, this, &NewFileDialog::onGroupChanged);
    connect(m_templates, &QListWidget::currentItemChanged, this, &NewFileDialog::onItemChanged);
    connect(browse, &QPushButton::clicked, this, &NewFileDialog::browseClicked);
    connect(m_name, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(m_location, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);

    ProjectElement *project = m_target ? m_target->findProject() : nullptr;
    if (!project) {
        m_standalone->setEnabled(false);
        m_projectChoice->setEnabled(false);
    }
    if (m_categories->topLevelItemCount())
        m_categories->setCurrentItem(m_categories->topLevelItem(0));
    QString location;
    if (project && theProjectSystem)
        location = theProjectSystem->projectDirectoryOf(project);
    else if (environmentSettings)
        if (EnvironmentPropertyValue *v = environmentSettings->value(EnvironmentSetting::ProjectsSolutionDirectory))
            location = v->value();
    m_location->setText(location);
    m_categories->setRootIsDecorated(false);
    m_name->setFocus();
    textChanged();
}

NewFileDialog::~NewFileDialog() = default;

void NewFileDialog::addTemplate(NewFileTemplate *fileTemplate)
{
    if (!fileTemplate)
        return;
    m_categories->ensurePath(fileTemplate->group());
    m_all.append(fileTemplate);
}

void NewFileDialog::setCurrentGroup(const QString &group)
{
    m_categories->ensurePathVisible(group);
}

void NewFileDialog::onGroupChanged(QTreeWidgetItem *row)
{
    m_shown.clear();
    m_templates->clear();
    const QString path = row ? TreeDialogListView::itemPath(row) : QString();
    for (NewFileTemplate *t : std::as_const(m_all)) {
        if (!row || t->group() != path)
            continue;
        const QString text = t->extension().isEmpty()
                                 ? t->name()
                                 : t->name() + QStringLiteral(" (.") + t->extension() + QLatin1Char(')');
        auto *item = new QListWidgetItem(QIcon(t->pixmap()), text, m_templates);
        m_shown.insert(item, t);
    }
    if (m_templates->count())
        m_templates->setCurrentRow(0);
    else
        onItemChanged(nullptr);
}

void NewFileDialog::onItemChanged(QListWidgetItem *)
{
    if (NewFileTemplate *t = currentTemplate())
        m_description->setText(t->description());
    textChanged();
}

void NewFileDialog::textChanged()
{
    QString text = m_name->text();
    int position = 0;
    m_ok->setEnabled(m_name->validator()->validate(text, position) == QValidator::Acceptable);
}

void NewFileDialog::browseClicked()
{
    const QString folder =
        modalDialogProvider()->existingDirectory(this, QStringLiteral("File Location"), m_location->text(), true);
    if (!folder.isEmpty())
        m_location->setText(folder);
}

NewFileTemplate *NewFileDialog::currentTemplate() const
{
    return m_shown.value(m_templates->currentItem(), nullptr);
}

void NewFileDialog::accept()
{
    QDialog::accept();
    NewFileTemplate *t = currentTemplate();
    if (!t)
        return;
    ProjectElement *target = m_projectChoice->isChecked() ? m_target : nullptr;
    const QString path = m_location->text() + QLatin1Char('/') + m_name->text() + QLatin1Char('.') + t->extension();
    t->create(target, path, m_configuration, MacroMap());
}
