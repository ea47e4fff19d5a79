#include "ui/options/NewDomProjectTemplate.h"

#include "foundation/Path.h"
#include "foundation/PropertyValueList.h"
#include "project/BuildProperties.h"
#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewProjectDialog.h"
#include "ui/options/NewProjectHost.h"
#include "ui/options/PropertiesChooserDialog.h"
#include "ui/widgets/WindowHost.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <memory>

namespace {

const QString &commonName()
{
    return ProjectSystem::commonConfiguration;
}

// A wizard page holding one widget, from which the user may finish.
QWizardPage *addPage(QWizard &wizard, const char *name, const QString &title, QWidget *content)
{
    auto *page = new QWizardPage(&wizard);
    page->setObjectName(QLatin1String(name));
    page->setTitle(title);
    page->setFinalPage(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    layout->addWidget(content);
    wizard.addPage(page);
    return page;
}

// A label over a list of check items, as the files and configurations pages show them.
VeskListView *labelledList(QWidget *box, const QString &label)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto *title = new VeskLabel(box);
    title->setText(label);
    layout->addWidget(title);
    auto *list = new VeskListView(box);
    title->setBuddy(list);
    list->setSorting(-1);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list);
    return list;
}

QTreeWidgetItem *checkItem(QTreeWidgetItem *parent, const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(parent, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

QTreeWidgetItem *checkItem(QTreeWidget *parent, const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(parent, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

} // namespace

NewDomProjectTemplate::NewDomProjectTemplate(NewProjectDialog *dialog, const QString &group, const QString &name,
                                             const QString &projectType, const QString &description,
                                             const QPixmap &icon, const XMLElement *templateElement)
    : NewProjectTemplate(dialog, group, name, projectType, description, icon), m_dialog(dialog),
      m_element(templateElement)
{
}

NewDomProjectTemplate::~NewDomProjectTemplate() = default;

ProjectElement *NewDomProjectTemplate::create(ProjectElement *solution, const QString &name, const QString &directory)
{
    ProjectSystem *system = theProjectSystem;
    if (!system || !solution || !m_element)
        return nullptr;
    system->beginEdit();
    ProjectElement *project = system->newProject(solution, name, directory, projectType());
    m_content.apply(project, toXMLElement(m_element->firstChild));

    // The list outlives the wizard, whose settings page shows it.
    PropertyValueList values(true);
    QWizard wizard(windowHost()->mainWidget());
    wizard.setObjectName(QStringLiteral("project-setup"));
    wizard.setWindowTitle(QStringLiteral("Project Setup"));
    wizard.setOption(QWizard::HaveHelpButton, false);
    // The page titles are sized from the font's point size, which a pixel-sized font lacks.
    if (wizard.font().pointSize() <= 0) {
        QFont font = wizard.font();
        font.setPointSizeF(QFontInfo(font).pointSizeF());
        wizard.setFont(font);
    }

    if (!m_content.propertiesToChoose.isEmpty() || !m_content.propertyGroupsToChoose.isEmpty()) {
        for (const QString &property : std::as_const(m_content.propertiesToChoose)) {
            PropertyClass *cls = activeBuildProperties().findBuildProperty(property);
            if (!cls)
                cls = system->findNodeProperty(property);
            if (!cls)
                continue;
            auto *value = new ProjectPropertyValue(cls, commonName(), project);
            value->setAutoDelete(true);
            values.append(value);
        }
        for (const QString &group : std::as_const(m_content.propertyGroupsToChoose)) {
            if (PropertyValueGroupClass *cls = propertyValueGroupFiles().findGroup(group)) {
                auto *value = new PropertyValueGroupValue(cls, project, commonName());
                value->setAutoDelete(true);
                values.append(value);
            }
        }
        auto *chooser = new PropertiesChooserDialog(nullptr, &values);
        chooser->setMinimumSize(500, 300);
        addPage(wizard, "settings-page", QStringLiteral("Choose common project settings"), chooser);
    }

    QList<QTreeWidgetItem *> fileItems;
    if (!m_content.files.isEmpty()) {
        auto *box = new QWidget;
        VeskListView *list = labelledList(box, QStringLiteral("&Files:"));
        list->setHeaderLabels({QStringLiteral("File name"), QStringLiteral("Path")});
        QTreeWidgetItem *links = nullptr;
        QTreeWidgetItem *projectFiles = nullptr;
        const auto group = [list](QTreeWidgetItem *&item, const QString &text) {
            if (!item) {
                item = new QTreeWidgetItem(list, {text});
                item->setExpanded(true);
            }
            return item;
        };
        for (const DomTemplateContent::File &file : std::as_const(m_content.files)) {
            QTreeWidgetItem *parent = file.link ? group(links, QStringLiteral("Links to system files"))
                                                : group(projectFiles, QStringLiteral("Project files"));
            fileItems << checkItem(parent, {QFileInfo(file.fileName).fileName(),
                                            QLatin1Char(' ') + Path(file.fileName).path()});
        }
        list->resizeColumnToContents(0);
        addPage(wizard, "files-page", QStringLiteral("Select files to add to project"), box);
    }

    QList<QTreeWidgetItem *> configurationItems;
    if (!m_content.configurations.isEmpty()) {
        auto *box = new QWidget;
        VeskListView *list = labelledList(box, QStringLiteral("&Configurations:"));
        list->setHeaderLabels({QStringLiteral("Configuration Name")});
        list->header()->hide();
        for (const QString &configuration : std::as_const(m_content.configurations))
            configurationItems << checkItem(list, {configuration});
        addPage(wizard, "configurations-page", QStringLiteral("Select configurations to add to project"), box);
    }

    // With nothing to choose the user still confirms or cancels the new project.
    if (wizard.pageIds().isEmpty())
        addPage(wizard, "empty-page", QString(), new QWidget);

    if (modalDialogProvider()->exec(&wizard) != QDialog::Accepted) {
        system->cancelEdit();
        system->removeElement(project, true);
        return nullptr;
    }
    system->commitEdit();
    for (int i = 0; i < configurationItems.size(); ++i)
        if (configurationItems[i]->checkState(0) == Qt::Checked)
            m_dialog->applyConfiguration(solution, project, m_content.configurations[i]);
    QStringList problems;
    NewProjectHost *host = m_dialog->host();
    const auto opener = [host](const QString &path) { host->editFile(path); };
    for (int i = 0; i < fileItems.size(); ++i)
        if (fileItems[i]->checkState(0) == Qt::Checked)
            m_content.createFile(m_content.files[i], problems, opener);
    if (!problems.isEmpty())
        modalDialogProvider()->warning(windowHost()->mainWidget(), QStringLiteral("Warning"),
                                       problems.join(QLatin1Char('\n')));
    solution->rebuildInheritanceCache();
    return project;
}
