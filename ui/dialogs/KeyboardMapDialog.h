#pragma once

#include <QDialog>

#include <functional>

class QTreeWidget;

// Lists every action of the main window with its keys and description, and turns the list into
// an HTML report in a new editor.
class KeyboardMapDialog : public QDialog
{
    Q_OBJECT

public:
    // The actions are the QAction children of parent (the main window), or of the host's main
    // widget when there is no parent.
    explicit KeyboardMapDialog(QWidget *parent = nullptr);

    QTreeWidget *listView() const { return m_list; }
    // The report of the rows in the order the list shows them.
    QString reportText() const;

    // Opens a new untitled text editor named from the pattern ("File%1.htm") holding the text;
    // the IDE installs it.
    using UntitledTextFileOpener = std::function<void(const QString &pattern, const QString &text)>;
    static void setUntitledTextFileOpener(UntitledTextFileOpener opener);

protected slots:
    void generateReport();

private:
    void fill(QObject *mainWindow);

    QTreeWidget *m_list;
};
