/*
 * Lets the user edit the properties of one element in one configuration at a time. Choosing a row
 * in the outline or a name in the combo box runs currentChanged, which fetches a fresh property
 * list and hands it to the grid; a selection in the grid runs updateDescription. The edit session
 * begins at the end of construction and ends with a commit in accept or a cancel in reject and the
 * destructor. The grid is given raw pointers to the list and to m_operations, so both have to live
 * as long as it shows them.
 */
#include "ide/windows/project/ProjectOptionsDialog.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ide/windows/project/ProjectDialogRows.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectPropertyOperations.h"
#include "ide/windows/project/ProjectWindow.h"
#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/options/PropertyOperations.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProjectOptionsDialog::ProjectOptionsDialog(QWidget *parent, ProjectElement *current, const QString &configuration)
    : VeskDialog(parent, "project-options-dialog", true, "Project Options Dialog", QSize(600, 400))
{
    setWindowTitle(QStringLiteral("Project Properties"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(7, 7, 7, 7);
    auto *row = new QHBoxLayout;
    row->setSpacing(15);
    row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row, 1);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    row->addLayout(left);
    auto *configurationLabel = new QLabel(QStringLiteral("&Configuration:"), this);
    m_configurations = new QComboBox(this);
    m_configurations->setEditable(false);
    configurationLabel->setBuddy(m_configurations);
    auto *projectLabel = new QLabel(QStringLiteral("&Project:"), this);
    m_outline = new ProjectOutlineListView(this);
    m_outline->setFixedWidth(200);
    m_outline->header()->setStretchLastSection(true);
    m_outline->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_outline->setLineWidth(2);
    projectLabel->setBuddy(m_outline);
    left->addWidget(configurationLabel);
    left->addWidget(m_configurations);
    left->addSpacing(5);
    left->addWidget(projectLabel);
    left->addWidget(m_outline, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    row->addLayout(right, 1);
    m_grid = new PropertyListView(this);
    m_grid->setMinimumSize(600, 400);
    m_description = new VeskLabel(this);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setFixedHeight(60);
    m_description->setTextFormat(Qt::RichText);
    m_description->setScaledContents(false);
    m_description->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_description->setWordWrap(true);
    m_description->setFocusProxy(m_grid);
    right->addWidget(m_grid, 1);
    right->addWidget(m_description);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(buttons);
    buttons->addStretch(100);
    m_ok = addOkCancel(buttons, this, &m_cancel);

    if (theProjectSystem)
        m_configurations->addItems(theProjectSystem->getConfigurationNames(
            current, ProjectSystem::IncludeCommon | ProjectSystem::IncludeHidden | ProjectSystem::IncludeVisible));
    else
        m_configurations->addItem(ProjectSystem::commonConfiguration);
    // findText gives -1 for a configuration the combo box does not offer; the box then keeps the
    // entry it already has.
    const int at = m_configurations->findText(configuration);
    if (at >= 0)
        m_configurations->setCurrentIndex(at);

    connect(m_grid, &PropertyListView::selectionChanged, this, &ProjectOptionsDialog::updateDescription);
    connect(m_outline, &QTreeWidget::currentItemChanged, this, &ProjectOptionsDialog::currentChanged);
    // textActivated comes from a choice by the user, not from a setCurrentIndex in code.
    connect(m_configurations, &QComboBox::textActivated, this, &ProjectOptionsDialog::currentChanged);
    // This has to exist before populate: a row made current there already runs currentChanged,
    // which passes this object to the grid.
    m_operations = std::make_unique<ProjectPropertyOperations>();

    // The project window's current row is selected as the outline fills.
    m_outline->populate(isNotConfiguration);
    if (!m_outline->currentItem())
        if (QTreeWidgetItem *row = m_outline->findRow(current))
            showRow(m_outline, row);
    // Loads the grid for the selected row even if no change of row was signalled; without a row it
    // returns at once.
    currentChanged();
    m_edit.begin();
}

ProjectOptionsDialog::~ProjectOptionsDialog()
{
    // Child widgets are destroyed after the members, so without this the grid would still point at
    // the freed m_list and m_operations.
    m_grid->clearProperties();
    m_edit.cancel();
}

void ProjectOptionsDialog::currentChanged()
{
    // Without a current row the cast gives null. A row that has no element leaves the grid on its
    // former list.
    auto *row = dynamic_cast<ProjectItem *>(m_outline->currentItem());
    if (!row || !row->element())
        return;
    std::unique_ptr<PropertyValueList> list(
        theProjectSystem->getElementProperties(row->element(), m_configurations->currentText()));
    m_grid->setProperties(list.get(), m_operations.get());
    m_grid->setPropertyGroups(list.get(), true, m_operations.get());
    // The former list is freed here, once the grid has the new one; freed sooner, it would leave
    // the grid pointing at dead values. The move does not change the address the grid was given.
    m_list = std::move(list);
}

void ProjectOptionsDialog::updateDescription()
{
    PropertyListViewItem *row = m_grid->currentPropertyRow();
    const PropertyClass *cls = row && row->propertyValue() ? row->propertyValue()->propertyClass() : nullptr;
    if (cls)
        m_description->setText(QStringLiteral("<b>") + cls->shortDescription() + QStringLiteral("</b><p>")
                               + cls->longDescription());
    else
        m_description->setText(QStringLiteral("<b>(No Property)</b>"));
}

void ProjectOptionsDialog::accept()
{
    m_edit.commit();
    VeskDialog::accept();
}

void ProjectOptionsDialog::reject()
{
    m_edit.cancel();
    VeskDialog::reject();
}
