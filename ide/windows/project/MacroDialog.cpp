#include "ide/windows/project/MacroDialog.h"

#include "foundation/Macros.h"
#include "foundation/ProductIdentity.h"
#include "ide/windows/project/ProjectDialogRows.h"
#include "ide/windows/project/ProjectItem.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/controls/VeskLabel.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

EnvironmentPropertyValue *globalMacrosSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::MacrosGlobalMacros) : nullptr;
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.isEmpty())
            lines << line;
    return lines;
}

QTextEdit *newMacroText(QWidget *parent)
{
    auto *text = new QTextEdit(parent);
    text->setAcceptRichText(false);
    text->setLineWrapMode(QTextEdit::NoWrap);
    return text;
}

} // namespace

MacroDialog::MacroDialog(QWidget *parent, ProjectElement *project)
    : ProjectEditDialog(parent, "macro-dialog", true, "Macros Dialog", QSize(500, 300))
{
    setWindowTitle(QStringLiteral("Macros"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(6);
    m_pages = new QTabWidget(this);
    m_pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_pages, 1);
    m_systemText = newMacroText(m_pages);
    m_systemText->setReadOnly(true);
    m_globalText = newMacroText(m_pages);
    m_pages->addTab(m_systemText, QStringLiteral("System"));
    m_pages->addTab(m_globalText, QStringLiteral("Global"));
    m_info = new VeskLabel(this);
    m_info->setTextFormat(Qt::RichText);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_info->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_info->setWordWrap(true);
    outer->addWidget(m_info);
    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    m_configurations = newConfigurationBox(this, false);
    bottom->addWidget(m_configurations);
    bottom->addStretch();
    addOkCancel(bottom, this)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));

    m_systemText->setPlainText(macrosToList(globalMacroMap()).join(QLatin1Char('\n')));
    if (EnvironmentPropertyValue *global = globalMacrosSetting())
        m_globalText->setPlainText(global->stringListValue().join(QLatin1Char('\n')));

    connect(m_pages, &QTabWidget::currentChanged, this, &MacroDialog::tabChanged);
    connect(m_configurations, &QComboBox::activated, this, &MacroDialog::configurationChanged);
    m_modified = false;

    if (theProjectSystem && theProjectSystem->hasSolution()) {
        m_projectPage = new QWidget;
        auto *row = new QHBoxLayout(m_projectPage);
        row->setContentsMargins(4, 4, 4, 4);
        m_projects = newProjectsList(m_projectPage);
        addListColumn(row, QStringLiteral("&Projects:"), m_projects);
        m_projectText = newMacroText(m_projectPage);
        row->addWidget(m_projectText, 1);
        m_pages->addTab(m_projectPage, QStringLiteral("Project"));
        connect(m_projectText, &QTextEdit::textChanged, this, &MacroDialog::projectTextChanged);
        connect(m_projects, &QTreeWidget::currentItemChanged, this, &MacroDialog::currentChanged);
        addProjectRows(m_projects, nullptr, theProjectSystem->root(), project, &m_projectRow);
        m_edit.begin();
        if (m_projectRow)
            showRow(m_projects, m_projectRow);
    }
    tabChanged(m_pages->currentIndex());
}

void MacroDialog::tabChanged(int index)
{
    const QString page = m_pages->tabText(index);
    if (page == QLatin1String("System")) {
        m_info->setText(QStringLiteral("<b>System&nbsp;Macros</b> are defined by ") + QString::fromUtf8(productShortName())
                        + QStringLiteral(", are read-only, and are used to relay information from the environment, "
                                         "such as paths to common directories."));
        m_configurations->setEnabled(false);
    } else if (page == QLatin1String("Global")) {
        m_info->setText(QStringLiteral("<b>Global&nbsp;Macros</b> are stored in the environment and shared across "
                                       "all solutions and projects. Typically you would set up paths to library or "
                                       "external items here."));
        m_configurations->setEnabled(false);
    } else if (page == QLatin1String("Project")) {
        m_info->setText(QStringLiteral("<b>Project&nbsp;Macros</b> are stored in the project file as project properties."));
        m_configurations->setEnabled(true);
    } else {
        m_info->setText(QString());
    }
}

void MacroDialog::currentChanged(QTreeWidgetItem *row)
{
    storeProjectMacros();
    m_current = rowElement(row);
    m_configurations->clear();
    if (!m_current)
        return;
    m_configurations->addItems(theProjectSystem->getConfigurationNames(
        m_current, ProjectSystem::IncludeCommon | ProjectSystem::IncludeHidden | ProjectSystem::IncludeVisible));
    const int at = m_configurations->findText(m_configuration);
    if (!m_configuration.isEmpty() && at >= 0)
        m_configurations->setCurrentIndex(at);
    else
        m_configuration = m_configurations->currentText();
    m_macros = theProjectSystem->nodeProperty(ProjectSystem::MacrosProp);
    loadProjectMacros();
}

void MacroDialog::configurationChanged()
{
    storeProjectMacros();
    m_configuration = m_configurations->currentText();
    loadProjectMacros();
}

void MacroDialog::projectTextChanged()
{
    m_modified = true;
}

void MacroDialog::storeProjectMacros()
{
    if (!m_modified || !m_current || !m_macros)
        return;
    theProjectSystem->setPropertyValue(m_current, m_macros, m_configuration,
                                       joinList(nonEmptyLines(m_projectText->toPlainText())));
}

void MacroDialog::loadProjectMacros()
{
    if (!m_current || !m_macros)
        return;
    const QString own = theProjectSystem->getLocalPropertyValue(m_current, m_macros, m_configuration);
    m_projectText->setPlainText(splitList(own).join(QLatin1Char('\n')));
    m_modified = false;
}

void MacroDialog::accept()
{
    if (m_edit.active()) {
        storeProjectMacros();
        m_edit.commit();
    }
    if (EnvironmentPropertyValue *global = globalMacrosSetting())
        global->setValue(nonEmptyLines(m_globalText->toPlainText()));
    ProjectEditDialog::accept();
}
