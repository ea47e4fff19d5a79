#pragma once

#include "ui/dialogs/PageDialog.h"

#include <QList>
#include <QWidget>

class EditorOptionPages;
class PropertyAcceptorInterface;
class PropertyListView;
class PropertyValueList;
class PropertyDescriptionLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Tools > Options: one property page per option-page category of the settings store (in the order
// of the names), "Languages" over the editor's per-language settings, then "Code Templates", "Color
// Schemes" and "Workspaces". Property pages write each edit into the setting at once; the other
// three keep their edits until OK, which lets the acceptors of this dialog's pages write them, in
// page order. Cancel reverts nothing.
class EnvironmentOptionsDialog : public PageDialog
{
    Q_OBJECT

public:
    // The editor's three pages come from editorPages; without it the dialog leaves them out.
    explicit EnvironmentOptionsDialog(QWidget *parent, EditorOptionPages *editorPages = nullptr);
    ~EnvironmentOptionsDialog() override;

    void showLastPage();
    // The page shown when a dialog was last closed; "Environment" at the start of every run.
    static QString lastPageName();
    static void setLastPageName(const QString &name);

    // The pages in the order of their buttons.
    const QList<QWidget *> &pages() const { return m_pages; }
    // The acceptors the last update found.
    const QList<PropertyAcceptorInterface *> &acceptors() const { return m_acceptors; }

public slots:
    void accept() override;
    void reject() override;
    // Writes the edits of the pages that keep them.
    void update();

protected:
    // The keyboard starts in the editor of the shown page's current property.
    void showEvent(QShowEvent *event) override;

private:
    void addOwnPage(const QString &name, QWidget *page);
    void collectAcceptors(QWidget *page);
    void collectItemAcceptors(QTreeWidgetItem *item);

    QList<QWidget *> m_pages;
    QList<PropertyAcceptorInterface *> m_acceptors;
};

// The product's dialog; the same as its base.
class KestrunEnvironmentOptionsDialog : public EnvironmentOptionsDialog
{
    Q_OBJECT

public:
    using EnvironmentOptionsDialog::EnvironmentOptionsDialog;
};

// A property page: the grid over one list of setting values and the selected setting's
// description under it. The list belongs to the settings store.
class EnvironmentPropertyOptionsWidget : public QWidget
{
    Q_OBJECT

public:
    EnvironmentPropertyOptionsWidget(QWidget *parent, PropertyValueList *list);
    ~EnvironmentPropertyOptionsWidget() override;

    PropertyListView *propertyList() const { return m_grid; }
    PropertyDescriptionLabel *descriptionLabel() const { return m_label; }
    // Gives the keyboard to the current property's editor, or to the grid when it has none.
    void focusEditor();

public slots:
    void propertySelected(QTreeWidgetItem *item);

private:
    PropertyListView *m_grid;
    PropertyDescriptionLabel *m_label;
};
