#pragma once

#include "install/engine/InstallCore.h"
#include "install/wizard/InstallWizard.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;

// A page with one block of text.
class InstallTextDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    InstallTextDialog(InstallApplication *application, const QString &title, const QString &subtitle,
                      const QString &text, int state, const QString &nextText, const QString &backText,
                      const QString &helpText, const QString &cancelText);
    // The text as given (the caller expands it).
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label;
};

// The licence: Next only after a choice, leaving only after accepting (the application's test).
class InstallLicenseAgreementDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    InstallLicenseAgreementDialog(InstallApplication *application, const QString &licence);
    bool accepted() const { return m_accepted; }

public slots:
    void buttonSelected(int id);

private:
    QButtonGroup *m_group;
    bool m_accepted = false;
};

// The page the Help button shows.
class InstallHelpDialog : public InstallWizardDialog
{
    Q_OBJECT
public:
    explicit InstallHelpDialog(InstallApplication *application);
};

// Asks for a file or folder the installer cannot find: the installation source (it sets SrcDir), the
// product folder (DestDir) or the file itself.
class InstallFindFileDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode { FileMode = 0, SourceFolderMode = 1, ProductFolderMode = 2 };
    InstallFindFileDialog(QWidget *parent, const QString &path);
    QString path() const { return m_path; }
    int mode() const { return m_mode; }
    QLineEdit *lineEdit() const { return m_edit; }

private slots:
    void onOk() { done(1); }
    void onCancel() { done(0); }
    void onBrowse();
    void textChanged(const QString &text);

private:
    QString m_path;
    int m_mode;
    QLineEdit *m_edit;
};

// The installer's question box: any of its nine buttons; the result is the clicked button's bit, 0 when
// the box was closed.
class InstallCheckMessageBox : public QDialog
{
    Q_OBJECT
public:
    InstallCheckMessageBox(const QString &title, const QString &text, int buttons, int defaultButton,
                           QWidget *parent);

    static QString buttonText(int bit);

public slots:
    void buttonClicked(int bit) { done(bit); }
};

// Questions in message boxes, located files through the locate dialog, pending events let run.
class InstallWizardHost : public InstallHost
{
public:
    int askMessage(const QString &title, const QString &text, int buttons, int defaultButton) override;
    QString locateFile(const QString &path) override;
    void processEvents() override;
};
