#include "editors/codeedit/Edit.h"

#include "editors/codeedit/CodeEditTextFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

int Edit::s_backupDepth = 1;

namespace {

int askWithBox(const EditQuestion &q)
{
    const QMessageBox::Icon icon = q.icon == EditQuestion::Warning    ? QMessageBox::Warning
                                   : q.icon == EditQuestion::Question ? QMessageBox::Question
                                                                      : QMessageBox::Information;
    QMessageBox box(icon, q.title, q.text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(q.name);
    QList<QPushButton *> buttons;
    for (const QString &text : q.buttons)
        buttons << box.addButton(text, QMessageBox::ActionRole);
    if (q.defaultButton >= 0 && q.defaultButton < buttons.size())
        box.setDefaultButton(buttons[q.defaultButton]);
    if (q.escapeButton >= 0 && q.escapeButton < buttons.size())
        box.setEscapeButton(buttons[q.escapeButton]);
    box.exec();
    const int index = int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    return index < 0 ? q.escapeButton : index;
}

EditAsker &asker()
{
    static EditAsker a = askWithBox;
    return a;
}

QString askWithFileDialog(const EditSaveRequest &r)
{
    QFileDialog dialog(r.parent, r.caption, r.start, r.filter);
    dialog.setObjectName(r.objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setModal(true);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

EditSaveNameAsker &saveNameAsker()
{
    static EditSaveNameAsker a = askWithFileDialog;
    return a;
}

} // namespace

Edit::~Edit() = default;

void Edit::updateReadOnly()
{
    const Path p = path();
    if (!p.isEmpty() && QFileInfo::exists(p.path()))
        setReadOnly(QFileInfo(p.path()).isWritable() ? Writable : ReadOnlyFile, false);
}

int Edit::maybeSave()
{
    if (!isModified())
        return 1;
    EditQuestion q;
    q.title = QStringLiteral("Save");
    q.text = QStringLiteral("Do you want to save the changes made to %1?").arg(path().path());
    q.buttons = QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")};
    q.defaultButton = 0;
    q.escapeButton = 2;
    switch (ask(q)) {
    case 0:
        return save() ? 1 : -1;
    case 1:
        return 0;
    default:
        return -1;
    }
}

QString Edit::backupPath(int generation, const Path &path)
{
    return ::backupPath(generation, path.path());
}

void Edit::backupFile(const Path &path)
{
    backupFileCopies(path.path(), s_backupDepth);
}

void Edit::setAsker(EditAsker a)
{
    asker() = a ? std::move(a) : EditAsker(askWithBox);
}

int Edit::ask(const EditQuestion &question)
{
    return asker()(question);
}

void Edit::setSaveNameAsker(EditSaveNameAsker a)
{
    saveNameAsker() = a ? std::move(a) : EditSaveNameAsker(askWithFileDialog);
}

QString Edit::askSaveName(const EditSaveRequest &request)
{
    return saveNameAsker()(request);
}
