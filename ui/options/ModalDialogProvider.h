#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QWidget;

// Every modal dialog the property grid, the option pages and the new-project dialog open goes
// through one provider, so that tests answer them. The default shows the dialogs.
class ModalDialogProvider
{
public:
    virtual ~ModalDialogProvider();

    // An existing file; empty when cancelled. filter is a name filter such as "Elf (*.elf)" or empty.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &start,
                                 const QString &filter);
    // An existing folder; empty when cancelled.
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &start,
                                      bool foldersOnly);
    // Invalid when cancelled.
    virtual QColor color(QWidget *parent, const QColor &initial);
    // The chosen font, or initial with *confirmed false when cancelled.
    virtual QFont font(QWidget *parent, const QFont &initial, bool fixedPitchOnly, bool *confirmed);
    // Runs a dialog that was built by the caller (list dialogs, registered editors, the wizard,
    // the options and workspace dialogs) and returns its result.
    virtual int exec(QDialog *dialog);
    // A line of text; *confirmed false when cancelled.
    virtual QString text(QWidget *parent, const QString &caption, const QString &label, const QString &initial,
                         bool *confirmed);
    // A warning box with one OK button.
    virtual void warning(QWidget *parent, const QString &caption, const QString &text);
};

ModalDialogProvider *modalDialogProvider();
// Installs a provider (not owned); null restores the default.
void setModalDialogProvider(ModalDialogProvider *provider);
