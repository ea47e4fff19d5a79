/*
 * Lets the user pick a template, a name and a folder, and creates the new file from them.
 * addTemplate registers the templates and lists their groups; a change of group rebuilds the
 * template icons together with the map from icon to template, and accept looks the choice up in
 * that map. accept works in a fixed order: write the file, add it to the project, call the opener,
 * close the dialog. An incomplete choice or a failed creation ends it early with the dialog still
 * open.
 */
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

// OK and Cancel at the foot of a dialog.
void addOkCancel(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // QDialog::accept is virtual, so OK runs the dialog's own override, such as
    // NewFileDialog::accept.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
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
    // For src/main.test.cpp the file name is main.test.cpp, the name main.test and the extension
    // cpp: completeBaseName cuts at the last dot only.
    MacroMap macros;
    setMacro(macros, QStringLiteral("InputFileName"), info.fileName());
    setMacro(macros, QStringLiteral("InputName"), info.completeBaseName());
    setMacro(macros, QStringLiteral("InputExt"), info.suffix());
    const QString text = expandMacros(fileTemplateText(m_group + QLatin1Char('/') + m_name), macros);
    // Checked before anything is written. A refusal returns false just as a failed write does, so
    // accept shows the same warning for both.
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
    // Each later source is tried only while the folder is still empty; if none has one, the field
    // starts blank.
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
    // A group gets one row however many templates it has. A template added to the group already in
    // front appears only when showGroup next runs, which takes a change of the current group.
    if (m_groups->findItems(fileTemplate->group(), Qt::MatchExactly).isEmpty())
        m_groups->addItem(fileTemplate->group());
}

void NewFileDialog::setCurrentGroup(const QString &group)
{
    const QList<QListWidgetItem *> found = m_groups->findItems(group, Qt::MatchExactly);
    // An unknown group leaves the current one as it is. A real change reaches showGroup through
    // the signal connected in the constructor.
    if (!found.isEmpty())
        m_groups->setCurrentItem(found.first());
}

void NewFileDialog::showGroup()
{
    // The keys are pointers to the items that the next line deletes, so map and list must be
    // emptied together; a stale key could match a new item made at the same address.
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
    // Selects a template at once, so that OK works without a click in the icon list.
    if (m_templates->count() > 0)
        m_templates->setCurrentRow(0);
}

NewFileTemplate *NewFileDialog::currentTemplate() const
{
    // Without a current item the lookup is for a null key, which showGroup never inserts, and the
    // result is null.
    return m_shown.value(m_templates->currentItem(), nullptr);
}

QString NewFileDialog::filePath() const
{
    const NewFileTemplate *t = currentTemplate();
    // Folder src, name " main " and extension cpp give src/main.cpp. Only the name is trimmed.
    return m_folder->text() + QLatin1Char('/') + m_name->text().trimmed() + QLatin1Char('.')
           + (t ? t->extension() : QString());
}

void NewFileDialog::browse()
{
    const QString folder =
        modalDialogProvider()->existingDirectory(this, QStringLiteral("Location"), m_folder->text(), true);
    // An empty answer keeps the location that was there.
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void NewFileDialog::accept()
{
    const NewFileTemplate *t = currentTemplate();
    // No message here: the dialog simply stays open until a template is chosen and the name has
    // more than blanks.
    if (!t || m_name->text().trimmed().isEmpty())
        return;
    const QString path = filePath();
    if (!t->create(path)) {
        modalDialogProvider()->warning(this, QStringLiteral("New File"), QStringLiteral("Cannot create ") + path);
        return;
    }
    // The file is on disk by now, so the project does not come to list one whose creation failed.
    if (m_project && theProjectSystem)
        theProjectSystem->addFile(m_project, relativeOrAbsolutePath(ProjectSystem::getProjectDirectory(m_project), path),
                                  false);
    // The opener is optional, and it runs before the dialog closes.
    if (m_opener)
        m_opener(path);
    QDialog::accept();
}
