#include "ide/windows/project/BuildPropertiesDialog.h"

#include "build/BuildSystem.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ide/windows/project/ProjectDialogRows.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

void BuildPropertiesDialogBuilder::setCommandLine(const QStringList &commandLine)
{
    m_steps->append(BuildSystem::joinCommandLine(commandLine) + QLatin1Char('\n'));
    if (commandLine.size() == 2 && commandLine.first() == QLatin1String("rm"))
        m_removed << commandLine.at(1);
}

void BuildPropertiesDialogBuilder::setOutputFiles(const QStringList &files)
{
    for (const QString &file : files)
        m_outputs->append(file + QLatin1Char('\n'));
}

void BuildPropertiesDialogBuilder::error(const QString &text)
{
    m_steps->append(QStringLiteral("ERROR occured ") + text);
}

namespace {

QTreeWidget *newTwoColumnList(QWidget *parent, const QString &first, const QString &second)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels({first, second});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    // (after sorting is on, which makes the sections clickable again)
    list->header()->setSectionsClickable(false);
    return list;
}

QTextEdit *newStepsView(QWidget *parent)
{
    auto *view = new QTextEdit(parent);
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setReadOnly(true);
    view->setFont(QFont(QStringLiteral("Courier"), 8));
    return view;
}

} // namespace

BuildPropertiesDialog::BuildPropertiesDialog(QWidget *parent, ProjectElement *element, const QString &configuration)
    : QDialog(parent), m_element(element)
{
    setModal(true);
    setFixedSize(630, 480);
    setWindowTitle(QStringLiteral("%1 Build Information").arg(element->displayName()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(8);
    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);
    m_pages = new QTabWidget(this);
    m_pages->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pages);
    m_settings = newTwoColumnList(m_pages, QStringLiteral("Setting"), QStringLiteral("Value"));
    m_steps = newStepsView(m_pages);
    m_macros = newTwoColumnList(m_pages, QStringLiteral("Macro"), QStringLiteral("Replacement"));
    m_outputs = newStepsView(m_pages);
    m_pages->addTab(m_settings, QIcon(*iconProperties()), QStringLiteral(" &Settings"));
    m_pages->addTab(m_steps, QIcon(*iconBuildSolution()), QStringLiteral(" &Build Steps"));
    m_pages->addTab(m_macros, QIcon(*iconProjectDependencies()), QStringLiteral(" &Macros"));
    m_pages->addTab(m_outputs, QIcon(*iconDocument()), QStringLiteral(" &Output Files"));

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    outer->addWidget(line);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(5);
    bottom->setSizeConstraint(QLayout::SetMinimumSize);
    outer->addLayout(bottom);
    m_configurations = newConfigurationBox(this);
    m_configurations->setObjectName(QStringLiteral("configuration-combo-box"));
    bottom->addWidget(m_configurations);
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    bottom->addWidget(close);
    connect(close, &QPushButton::clicked, this, &BuildPropertiesDialog::accept);

    if (theProjectSystem)
        m_configurations->addItems(theProjectSystem->getConfigurationNames(element, ProjectSystem::IncludeVisible));
    connect(m_configurations, &QComboBox::textActivated, this, &BuildPropertiesDialog::configurationChanged);
    // A name not offered replaces the text of the entry shown.
    const int at = m_configurations->findText(configuration);
    if (at >= 0)
        m_configurations->setCurrentIndex(at);
    else if (m_configurations->count())
        m_configurations->setItemText(m_configurations->currentIndex(), configuration);
    configurationChanged();
}

BuildPropertiesDialog::~BuildPropertiesDialog() = default;

void BuildPropertiesDialog::configurationChanged()
{
    const QString configuration = m_configurations->currentText();
    m_settings->clear();
    if (theProjectSystem) {
        const std::unique_ptr<PropertyValueList> values(theProjectSystem->elementProperties(m_element, configuration));
        for (PropertyValue *value : *values) {
            const PropertyClass *cls = value->propertyClass();
            if (!cls)
                continue;
            new QTreeWidgetItem(m_settings, {cls->shortDescription(),
                                             theProjectSystem->getPropertyValue(m_element, cls, configuration)});
        }
    }
    m_steps->clear();
    m_outputs->clear();
    m_macros->clear();
    if (!theBuildSystem)
        return;
    BuildPropertiesDialogBuilder builder(m_steps, m_outputs);
    theBuildSystem->build(m_element, configuration, &builder, BuildForce | BuildQuiet, false, false);
    // The build makes an empty temporary file for each step that needs one and removes it with a
    // later step; neither the filling nor the removing ran, so the empty files go here.
    static const QRegularExpression temporary(QStringLiteral("^kestrun-[A-Za-z0-9]{6}\\.tmp$"));
    for (const QString &path : builder.removedFiles()) {
        const QFileInfo info(path);
        if (info.isFile() && info.size() == 0 && temporary.match(info.fileName()).hasMatch())
            QFile::remove(path);
    }
    const MacroMap macros = theBuildSystem->getBuildMacros(m_element, configuration);
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it) {
        QString value = it.value();
        systemMacroValue(it.key(), value);
        new QTreeWidgetItem(m_macros, {QStringLiteral(" $(%1)").arg(it.key()), value});
    }
}
