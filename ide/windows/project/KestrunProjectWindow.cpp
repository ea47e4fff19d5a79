#include "ide/windows/project/KestrunProjectWindow.h"

#include "build/StandardBuildSystem.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/MemoryMap.h"
#include "debuginfo/ObjectFileInterface.h"
#include "foundation/Path.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectItem.h"
#include "project/BuildProperties.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QFileInfo>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

namespace {

const QString executable = QStringLiteral("Executable");
const QString externallyBuilt = QStringLiteral("Externally Built Executable");

StandardBuildSystem *standardBuildSystem() { return dynamic_cast<StandardBuildSystem *>(theBuildSystem); }

} // namespace

KestrunProjectWindow::KestrunProjectWindow(QWidget *parent) : ProjectWindow(parent)
{
    // The window's own commands stay at the left of its tool bar.
    auto *stretch = new QWidget(toolBar());
    stretch->setObjectName(QStringLiteral("project-tool-bar-stretch"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(100);
    stretch->setSizePolicy(policy);
    toolBar()->addWidget(stretch);

    const auto make = [this](const char *name, const char *text, const char *menuText, QPixmap *(*icon)(),
                             const char *statusTip, const char *whatsThis, void (KestrunProjectWindow::*slot)()) {
        auto *action = new VeskAction(QString::fromLatin1(text), icon ? QIcon(*icon()) : QIcon(), QString::fromLatin1(menuText),
                                      QKeySequence(), this, name, false);
        action->setStatusTip(QString::fromLatin1(statusTip));
        action->setWhatsThis(QString::fromLatin1(whatsThis));
        connect(action, &VeskAction::activated, this, slot);
        return action;
    };
    m_viewMemoryMap = make("ViewMemoryMap", "View Memory Map", "View Memor&y Map", iconChip,
                           "Open the memory map file to be used in the build.",
                           "<b>Open Memory Map</b><p>Open the memory map file to be used in the build.",
                           &KestrunProjectWindow::viewMemoryMap);
    m_importMemoryMap = make("ImportMemoryMap", "Import Memory Map", "Import Memor&y Map", nullptr,
                             "Import the memory map file into the project.",
                             "<b>Import Memory Map</b><p>Import the memory map file into the project.",
                             &KestrunProjectWindow::importMemoryMap);
    m_targetProcessorMenu = new VeskPopupMenu(this, "TargetProcessorMenu");
    m_targetProcessorMenu->setTitle(QStringLiteral("Target Processor"));
    connect(m_targetProcessorMenu, &QMenu::aboutToShow, this, &KestrunProjectWindow::targetProcessorMenuAboutToShow);
    m_viewSectionPlacement = make("ViewSectionPlacement", "View Section Placement", "View Section Placement",
                                  iconSectionPlacement, "Open the section placement file to be used in the build.",
                                  "<b>Open Section Placement</b><p>Open the section placement file to be used in the build.",
                                  &KestrunProjectWindow::viewSectionPlacement);
    m_importSectionPlacement = make("ImportSectionPlacement", "Import Section Placement", "Import Section Placement", nullptr,
                                    "Import the section placemenet file into the project.",
                                    "<b>Import Section Placement</b><p>Import the section placement file into the project.",
                                    &KestrunProjectWindow::importSectionPlacement);
}

KestrunProjectWindow::~KestrunProjectWindow() = default;

ObjectFileInterface *KestrunProjectWindow::createObjectFileInterface(const Path &path)
{
    return ElfImage::isElfFile(path.path()) ? new ARMElfDwarfObjectFileInterface(path) : nullptr;
}

PropertyValueGroupClass *KestrunProjectWindow::targetGroup(ProjectElement *project, const QString &configuration)
{
    if (!project)
        return nullptr;
    // The groups of this project's own file, whichever file was read last.
    const QString file = activeBuildProperties().expandedPropertyValue(project, QStringLiteral("property_groups_file_path"),
                                                                       configuration);
    PropertyValueGroupFileList &files = propertyValueGroupFiles();
    files.load(file.isEmpty() ? QStringLiteral("None") : file);
    return files.findGroup(QStringLiteral("Target"));
}

QMenu *KestrunProjectWindow::addContextMenuItems(QMenu *menu, ProjectItem *row, const QString &configuration)
{
    ProjectElement *project = row ? row->element() : nullptr;
    if (!project || project->type() != ProjectElement::Project || !theProjectSystem)
        return menu;
    const QString type = theProjectSystem->getProjectType(project);
    if (type != executable && type != externallyBuilt)
        return menu;
    PropertyValueGroupClass *group = targetGroup(project, configuration);
    if (!group)
        return menu;
    StandardBuildSystem *build = standardBuildSystem();
    m_memoryMapFile.clear();
    m_sectionPlacementFile.clear();
    // View and import of a file the project has (found) but not as one of its own files.
    const auto offer = [&](bool has, const QString &found, QString &file, VeskAction *view, VeskAction *import) {
        if (has)
            file = found;
        view->setEnabled(has);
        import->setEnabled(has);
        menu->addAction(view);
        menu->addAction(import);
        menu->addSeparator();
    };
    if (!build || !build->findFileOfType(project, configuration, QStringLiteral("Memory Map"))) {
        QString found;
        const bool has = build && build->getMemoryMapFile(project, configuration, found);
        offer(has, found, m_memoryMapFile, m_viewMemoryMap, m_importMemoryMap);
    }
    if (type == executable && (!build || !build->findFileOfType(project, configuration, QStringLiteral("Section Placement")))) {
        QString found;
        const bool has = build && build->getSectionPlacementFile(project, configuration, found);
        offer(has, found, m_sectionPlacementFile, m_viewSectionPlacement, m_importSectionPlacement);
    }
    menu->addMenu(m_targetProcessorMenu);
    m_configuration = theProjectSystem->findDefiningConfiguration(project, group, configuration);
    if (m_configuration.isEmpty())
        m_configuration = ProjectSystem::commonConfiguration;
    m_item = row;
    return menu;
}

ProjectItem *KestrunProjectWindow::rememberedItem() const
{
    // Rows come and go with edits and solutions: only a row the tree still holds is used.
    if (!m_item)
        return nullptr;
    for (QTreeWidgetItemIterator it(listView()); *it; ++it)
        if (*it == m_item)
            return m_item;
    return nullptr;
}

ProjectElement *KestrunProjectWindow::rememberedProject() const
{
    ProjectItem *row = rememberedItem();
    return row && row->element() ? row->element()->findProject() : nullptr;
}

void KestrunProjectWindow::viewFile(const QString &path)
{
    EditorsInterface *editors = editorsInterface();
    if (!path.isEmpty() && editors)
        editors->openFile(Path(path));
}

void KestrunProjectWindow::viewMemoryMap() { viewFile(m_memoryMapFile); }

void KestrunProjectWindow::viewSectionPlacement() { viewFile(m_sectionPlacementFile); }

void KestrunProjectWindow::importMemoryMap() { importFile(m_memoryMapFile); }

void KestrunProjectWindow::importSectionPlacement() { importFile(m_sectionPlacementFile); }

void KestrunProjectWindow::importFile(const QString &source)
{
    ProjectItem *row = rememberedItem();
    ProjectElement *project = rememberedProject();
    if (source.isEmpty() || !project || !theProjectSystem)
        return;
    const QString destination = ProjectSystem::getProjectDirectory(project) + QLatin1Char('/') + QFileInfo(source).fileName();
    const QString quoted = QLatin1Char('"') + destination + QLatin1Char('"');
    if (QFileInfo::exists(destination)
        && ask(QStringLiteral("Warning"),
               QStringLiteral("The file ") + quoted + QStringLiteral(" already exists.\nDo you want to overwrite ") + quoted
                   + QLatin1Char('?'),
               VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
               != VeskMessageBox::Yes)
        return;
    // Written by the document, imports kept as imports: the copy reads as the original does.
    MemoryMap map;
    if (!map.load(source)) {
        const QString reason = QString::fromLocal8Bit(map.errorText);
        ask(QStringLiteral("Failure"),
            QStringLiteral("Cannot read ") + source + (reason.isEmpty() ? QString() : QStringLiteral(" - ") + reason),
            VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return;
    }
    if (!map.save(destination)) {
        ask(QStringLiteral("Failure"), QStringLiteral("Can't open %1 for writing").arg(destination),
            VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return;
    }
    const QString systemFiles = QStringLiteral("System Files");
    ProjectItem *folder = findItem(theProjectSystem->findFolderChild(project, systemFiles));
    if (!folder)
        folder = addFolder(findItem(project) ? findItem(project) : row, systemFiles, QString());
    if (folder)
        addFiles(folder, destination);
    refresh();
}

void KestrunProjectWindow::targetProcessorMenuAboutToShow()
{
    m_targetProcessorMenu->clear();
    ProjectElement *project = rememberedProject();
    PropertyValueGroupClass *group = project && theProjectSystem ? targetGroup(project, m_configuration) : nullptr;
    if (!group)
        return;
    const QString current = theProjectSystem->getPropertyValue(project, group, m_configuration);
    const QStringList entries = group->enumerates();
    for (int i = 0; i < entries.size(); ++i) {
        QAction *entry = m_targetProcessorMenu->addAction(entries[i]);
        entry->setData(i);
        entry->setCheckable(true);
        entry->setChecked(entries[i] == current);
        connect(entry, &QAction::triggered, this, [this, i] { targetProcessorChanged(i); });
    }
}

void KestrunProjectWindow::targetProcessorChanged(int id)
{
    ProjectElement *project = rememberedProject();
    PropertyValueGroupClass *group = project && theProjectSystem ? targetGroup(project, m_configuration) : nullptr;
    if (!group || id < 0 || id >= group->enumerates().size())
        return;
    // The chosen entry's own properties come with it, as choosing it in the properties window does.
    PropertyValueGroupValue(group, project, m_configuration).applyGroupEntry(group->enumerates().at(id), false);
    refresh();
}
