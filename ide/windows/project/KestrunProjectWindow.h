#pragma once

#include "ide/windows/project/ProjectWindow.h"

#include <QString>

class PropertyValueGroupClass;
class VeskAction;
class VeskPopupMenu;

// The product's project explorer, with the target commands of its executable projects: the memory
// map and section placement the build uses, viewed or imported into the project, and the project's
// target processor. Its output files are ARM ELF files, whose code and data sizes it shows.
class KestrunProjectWindow : public ProjectWindow
{
    Q_OBJECT

public:
    explicit KestrunProjectWindow(QWidget *parent = nullptr);
    ~KestrunProjectWindow() override;

    // The "Target" property group of the project's property-groups file in the configuration, or
    // null when the file defines none. The project's value of it is its target processor.
    static PropertyValueGroupClass *targetGroup(ProjectElement *project, const QString &configuration);

protected:
    ObjectFileInterface *createObjectFileInterface(const Path &path) override;
    QMenu *addContextMenuItems(QMenu *menu, ProjectItem *row, const QString &configuration) override;

private slots:
    void viewMemoryMap();
    void importMemoryMap();
    void targetProcessorMenuAboutToShow();
    void targetProcessorChanged(int id);
    void viewSectionPlacement();
    void importSectionPlacement();

private:
    // The row of the last context menu while the tree still holds it.
    ProjectItem *rememberedItem() const;
    ProjectElement *rememberedProject() const;
    void viewFile(const QString &path);
    void importFile(const QString &source);

    VeskAction *m_viewMemoryMap = nullptr;
    VeskAction *m_importMemoryMap = nullptr;
    VeskPopupMenu *m_targetProcessorMenu = nullptr;
    VeskAction *m_viewSectionPlacement = nullptr;
    VeskAction *m_importSectionPlacement = nullptr;
    // What the last context menu found for its project.
    QString m_memoryMapFile;
    QString m_sectionPlacementFile;
    QString m_configuration;
    ProjectItem *m_item = nullptr;
};
