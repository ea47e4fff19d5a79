/*
 * Builds a small window with two line edits and a Close button. Callers fill and read the edits
 * through the setters and getters, which work straight on the widgets, so there is no second copy
 * of the texts to keep in step.
 */
#include "ide/mainwindow/FindFilesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

FindFilesDialog::FindFilesDialog(QWidget *parent)
    : QDialog(parent), m_find(new QLineEdit(this)), m_folder(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FindFilesDialog"));
    setWindowTitle(QStringLiteral("Find In Files"));
    setModal(false);
    m_find->setObjectName(QStringLiteral("find"));
    m_folder->setObjectName(QStringLiteral("folder"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), m_find);
    form->addRow(QStringLiteral("&Folder:"), m_folder);
    // Close has the reject role, so a click arrives as rejected() and ends in reject(), just as
    // the Escape key does.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

FindFilesDialog::~FindFilesDialog() = default;

void FindFilesDialog::setFindText(const QString &text)
{
    m_find->setText(text);
    m_find->setFocus();
}

void FindFilesDialog::setFolder(const QString &folder)
{
    m_folder->setText(folder);
}

QString FindFilesDialog::findText() const
{
    return m_find->text();
}

QString FindFilesDialog::folder() const
{
    return m_folder->text();
}
