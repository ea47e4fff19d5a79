#include "ui/options/EnvironmentOptionsDialog.h"

#include "foundation/PropertyValueList.h"
#include "ui/controls/VeskLabel.h"
#include "ui/dialogs/PropertyAcceptorInterface.h"
#include "ui/options/EditorOptionPages.h"
#include "ui/options/EnvironmentWorkspaceOptions.h"
#include "ui/options/PropertiesChooserDialog.h"
#include "ui/options/PropertyListView.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString &lastPage()
{
    static QString name = QStringLiteral("Environment");
    return name;
}

} // namespace

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget *parent, EditorOptionPages *editor)
    : PageDialog(parent, "$ide_environment_options_dialog", true, "Environment Options Dialog", QSize(600, 500))
{
    setWindowTitle(QStringLiteral("Options"));
    const QMap<QString, PropertyValueList *> &categories = environmentPropertyCategories();
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        addOwnPage(it.key(), new EnvironmentPropertyOptionsWidget(pageStack(), it.value()));
    if (editor) {
        addOwnPage(QStringLiteral("Languages"), new EnvironmentPropertyOptionsWidget(pageStack(), editor->languageSettings()));
        addOwnPage(QStringLiteral("Code Templates"), editor->createCodeTemplatePage(pageStack()));
        addOwnPage(QStringLiteral("Color Schemes"), editor->createColorSchemePage(pageStack()));
    }
    auto *workspaces = new EnvironmentWorkspaceOptions(pageStack());
    workspaces->setObjectName(QStringLiteral("#Environment/Workspaces"));
    addOwnPage(QStringLiteral("Workspaces"), workspaces);
}

EnvironmentOptionsDialog::~EnvironmentOptionsDialog() = default;

void EnvironmentOptionsDialog::addOwnPage(const QString &name, QWidget *page)
{
    if (pageButton(name)) {
        delete page;
        return;
    }
    addPage(name, page);
    m_pages.append(page);
}

QString EnvironmentOptionsDialog::lastPageName()
{
    return lastPage();
}

void EnvironmentOptionsDialog::setLastPageName(const QString &name)
{
    lastPage() = name;
}

void EnvironmentOptionsDialog::showLastPage()
{
    showPage(lastPage());
}

void EnvironmentOptionsDialog::accept()
{
    lastPage() = currentPageName();
    PageDialog::accept();
    update();
}

void EnvironmentOptionsDialog::reject()
{
    lastPage() = currentPageName();
    PageDialog::reject();
}

void EnvironmentOptionsDialog::showEvent(QShowEvent *event)
{
    PageDialog::showEvent(event);
    if (auto *page = qobject_cast<EnvironmentPropertyOptionsWidget *>(currentPage()))
        page->focusEditor();
}

void EnvironmentOptionsDialog::update()
{
    m_acceptors.clear();
    for (QWidget *page : std::as_const(m_pages))
        collectAcceptors(page);
    for (PropertyAcceptorInterface *acceptor : std::as_const(m_acceptors))
        acceptor->accept();
}

void EnvironmentOptionsDialog::collectAcceptors(QWidget *page)
{
    QList<QWidget *> widgets{page};
    widgets += page->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (auto *list = qobject_cast<QTreeWidget *>(widget))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                collectItemAcceptors(list->topLevelItem(i));
        if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(widget))
            m_acceptors.append(acceptor);
    }
}

void EnvironmentOptionsDialog::collectItemAcceptors(QTreeWidgetItem *item)
{
    // Children come before their parent.
    for (int i = 0; i < item->childCount(); ++i)
        collectItemAcceptors(item->child(i));
    if (auto *acceptor = dynamic_cast<PropertyAcceptorInterface *>(item))
        m_acceptors.append(acceptor);
}

EnvironmentPropertyOptionsWidget::EnvironmentPropertyOptionsWidget(QWidget *parent, PropertyValueList *list)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_grid = new PropertyListView(this, list);
    layout->addWidget(m_grid, 100);
    m_label = new PropertyDescriptionLabel(this, 60, m_grid);
    layout->addWidget(m_label, 0);
    connect(m_grid, &PropertyListView::selectionChanged, this, &EnvironmentPropertyOptionsWidget::propertySelected);
    propertySelected(m_grid->currentItem());
}

EnvironmentPropertyOptionsWidget::~EnvironmentPropertyOptionsWidget()
{
    m_grid->clearProperties();
}

void EnvironmentPropertyOptionsWidget::focusEditor()
{
    QWidget *editor = m_grid;
    if (PropertyListViewItem *row = m_grid->currentPropertyRow()) {
        if (row->lineEdit())
            editor = row->lineEdit();
        else if (row->comboBox())
            editor = row->comboBox();
        else if (row->spinBox())
            editor = row->spinBox();
    }
    editor->setFocus();
}

void EnvironmentPropertyOptionsWidget::propertySelected(QTreeWidgetItem *)
{
    m_label->setText(propertyDescriptionText(m_grid->currentItem()));
}
