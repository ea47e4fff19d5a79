#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// "External Tools": the form on which a tool of the Tools menu is described (its title, what it is
// applied to, how it runs and how its output reads as diagnostics). Its only behaviour is the
// switching of its controls; it keeps no tool list, and nothing stores or runs what it shows.
class ToolConfigureDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ToolConfigureDialog(QWidget *parent = nullptr);
    ~ToolConfigureDialog() override;

    QTreeWidget *menuContents() const { return m_menuContents; }
    QComboBox *applyCombo() const { return m_applyCombo; }
    QFrame *fileFrame() const { return m_fileFrame; }
    QFrame *projectFrame() const { return m_projectFrame; }
    QRadioButton *recursiveRadioButton() const { return m_recursiveRadioButton; }
    QRadioButton *commandRadioButton() const { return m_commandRadioButton; }
    QLineEdit *commandEdit() const { return m_commandEdit; }
    QLineEdit *argumentsEdit() const { return m_argumentsEdit; }
    QLineEdit *directoryEdit() const { return m_directoryEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected slots:
    virtual void languageChange();

private slots:
    void applyComboTextChanged(const QString &text);
    void recursiveRadioClicked();
    void commandRadioClicked();

private:
    void updateCommandControls();

    QTreeWidget *m_menuContents;
    QToolButton *m_deleteButton;
    QToolButton *m_moveUpButton;
    QToolButton *m_moveDownButton;
    QTabWidget *m_tabs;
    QWidget *m_generalTab;
    QGroupBox *m_titleGroup;
    QLineEdit *m_titleEdit;
    QGroupBox *m_optionsGroup;
    QComboBox *m_applyCombo;
    QFrame *m_fileFrame;
    QLabel *m_extensionLabel;
    QComboBox *m_extensionCombo;
    QFrame *m_projectFrame;
    QRadioButton *m_recursiveRadioButton;
    QLabel *m_orLabel;
    QRadioButton *m_commandRadioButton;
    QLabel *m_commandLabel;
    QLineEdit *m_commandEdit;
    QLabel *m_argumentsLabel;
    QLineEdit *m_argumentsEdit;
    QLabel *m_directoryLabel;
    QLineEdit *m_directoryEdit;
    QWidget *m_optionsTab;
    QGroupBox *m_diagnosticsGroupBox;
    QLabel *m_levelLabel;
    QComboBox *m_errorLevelCombo;
    QCheckBox *m_generalRegexCheckBox;
    QLineEdit *m_generalRegexEdit;
    QCheckBox *m_fileRegexCheckBox;
    QLineEdit *m_fileRegexEdit;
    QLabel *m_fileNameCaptureLabel;
    QSpinBox *m_fileNameCapture;
    QLabel *m_fileLineCaptureLabel;
    QSpinBox *m_fileLineCapture;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
