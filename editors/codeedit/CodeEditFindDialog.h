#pragma once

#include <QDialog>

class CodeEdit;
class FindStringComboBox;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class ReplaceStringComboBox;

// The modal find and replace dialog over one editor, with a find face and an expanded replace
// face. Its check boxes are the find settings themselves and its text boxes keep their histories
// there, so the editor's commands, run through the dialog's signals, read what it shows.
class CodeEditFindDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode { FindMode = 0, ReplaceMode = 1 };

    CodeEditFindDialog(CodeEdit *editor, int mode, QWidget *parent = nullptr, const char *name = nullptr,
                       bool modal = true, Qt::WindowFlags flags = {});

    bool isSelectionScope() const;
    bool isExpanded() const { return m_expanded; }
    void focusFindText();

    CodeEdit *editor() const { return m_editor; }
    FindStringComboBox *findText() const { return m_findText; }
    ReplaceStringComboBox *replaceText() const { return m_replaceText; }
    QLabel *replaceLabel() const { return m_replaceLabel; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *expandButton() const { return m_expandButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }
    QPushButton *markAllButton() const { return m_markAllButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QRadioButton *scopeButton(int id) const;

signals:
    void find();
    void replace();
    void replaceAll();
    void markAll();

public slots:
    void update();
    void searchStringChanged(const QString &text);
    void expandReplace();
    void contractReplace();
    void toggleExpand();
    void updateButtons();

protected slots:
    void findClicked();
    void replaceClicked();
    void replaceAllClicked();
    void markAllClicked();
    void modeChanged(int id);
    void appendHistory();

private:
    void applyFace();
    void rememberTexts();
    void setDefaultButton(QPushButton *button);

    QPushButton *m_findButton;
    QPushButton *m_expandButton;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceAllButton;
    QPushButton *m_markAllButton;
    QPushButton *m_closeButton;
    FindStringComboBox *m_findText;
    ReplaceStringComboBox *m_replaceText;
    QLabel *m_replaceLabel;
    QButtonGroup *m_scopeGroup;
    CodeEdit *m_editor;
    bool m_expanded = false;
};
