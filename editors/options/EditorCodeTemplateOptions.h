#pragma once

#include "ui/dialogs/PropertyAcceptorInterface.h"
#include "ui/settings/widgets/WidgetInitializer.h"

#include <QWidget>

class EditorOptionsHost;
class CodeEdit;
class QToolButton;
class QTreeWidgetItem;
class VeskListView;

// The page "Code Templates": the templates of "Text Editor/Code Templates" as rows of key
// sequence, description and (kept in a third, hidden column) expansion, sorted by key sequence
// (or by the heading clicked), with the selected row's expansion in a code editor. The rows are the
// working copy: edits, additions and deletions reach the setting on OK only, and only when the page
// was shown; OK stores them in the order the list shows.
class EditorCodeTemplateOptions : public QWidget, public WidgetInitializer, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    // Without a host the page has no editor services: a plain expansion editor, no built-in schemes.
    explicit EditorCodeTemplateOptions(QWidget *parent, EditorOptionsHost *host = nullptr);
    ~EditorCodeTemplateOptions() override;

    void initialize() override;
    void accept() override;

    VeskListView *templateList() const { return m_list; }
    CodeEdit *expansionEditor() const { return m_editor; }
    QToolButton *newButton() const { return m_new; }
    QToolButton *deleteButton() const { return m_delete; }

private slots:
    void templateSelectionChanged(QTreeWidgetItem *item);
    void newEntry();
    void deleteEntry();
    void renameEntry();
    void expansionEdited();

private:
    QTreeWidgetItem *addRow(const QString &keys, const QString &description, const QString &expansion);

    VeskListView *m_list = nullptr;
    CodeEdit *m_editor = nullptr;
    QToolButton *m_new = nullptr;
    QToolButton *m_delete = nullptr;
    EditorOptionsHost *m_host;
};
