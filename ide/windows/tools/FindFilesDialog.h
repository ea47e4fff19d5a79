#pragma once

#include "ide/windows/base/Pane.h"
#include "ide/windows/toolcore/SearchControl.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class BuildLog;
class FindStringComboBox;
class PropertyCheckBox;
class PropertyHistoryComboBox;
class QPushButton;
class QToolButton;
class TextSearch;

// The options of find in files: whole word, case and regular expression (the settings every find
// shares) and whether subfolders are searched.
class FindFilesSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FindFilesSettingsWidget(QWidget *parent = nullptr);

    PropertyCheckBox *wholeWord() const { return m_wholeWord; }
    PropertyCheckBox *matchCase() const { return m_matchCase; }
    PropertyCheckBox *regularExpression() const { return m_regularExpression; }
    PropertyCheckBox *subfolders() const { return m_subfolders; }

private:
    PropertyCheckBox *m_wholeWord;
    PropertyCheckBox *m_matchCase;
    PropertyCheckBox *m_regularExpression;
    PropertyCheckBox *m_subfolders;
};

// "Find in Files": searches the files of a folder, and of its subfolders when asked, as they are on
// disk, and lists every matching line in the output window's page "F&ind in Files". While a search
// runs, "&Find" reads "&Stop"; Stop and Cancel set the search's stop flag, which it checks at every
// line, and Cancel also closes the dialog once the search has ended.
class FindFilesDialog : public QDialog, public FindFilesPane
{
    Q_OBJECT

public:
    explicit FindFilesDialog(QWidget *parent = nullptr);
    ~FindFilesDialog() override;

    // Puts the text into the find box and gives that box the focus.
    void setFindText(const QString &text) override;
    void setFolder(const QString &folder) override;
    QString findText() const;
    QString folder() const;
    // Asks a running search to stop; true when one was running.
    bool stopSearch() override;
    bool isSearching() const { return m_searching; }

    // The result page, made and added to the output window on first use; each call raises it and
    // shows the output window.
    BuildLog *findLog();
    // Searches the folder (and its subfolders) into the page; returns the number of matching lines.
    int searchDirectory(const QString &folder, const TextSearch &search, const QStringList &nameFilters,
                        bool subfolders, BuildLog *log);

    FindStringComboBox *findBox() const { return m_find; }
    PropertyHistoryComboBox *typesBox() const { return m_types; }
    PropertyHistoryComboBox *folderBox() const { return m_folder; }
    QToolButton *browseButton() const { return m_browse; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    FindFilesSettingsWidget *options() const { return m_options; }

signals:
    void message(const QString &text);

public slots:
    void findClicked();
    void closeClicked();
    void browseClicked();

private:
    FindStringComboBox *m_find;
    PropertyHistoryComboBox *m_types;
    PropertyHistoryComboBox *m_folder;
    QToolButton *m_browse;
    FindFilesSettingsWidget *m_options;
    QPushButton *m_findButton;
    QPushButton *m_closeButton;
    QPointer<BuildLog> m_log;
    SearchControl *m_control = nullptr;
    bool m_searching = false;
    bool m_closeAfterSearch = false;
};
