#include "ui/options/ModalDialogProvider.h"

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/FontDialog.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

ModalDialogProvider defaultDialogProvider;
ModalDialogProvider *installedDialogProvider = nullptr;

} // namespace

ModalDialogProvider::~ModalDialogProvider() = default;

QString ModalDialogProvider::openFileName(QWidget *parent, const QString &caption, const QString &start,
                                          const QString &filter)
{
    FileDialog dialog(parent);
    // "Elf (*.elf)": the description before the brackets, the patterns inside them.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$")).match(filter);
    if (match.hasMatch()) {
        const QString pattern = match.captured(2).simplified().replace(QLatin1Char(' '), QLatin1Char(';'));
        dialog.addFilter(pattern, match.captured(1).trimmed());
        dialog.setSelectedFilter(pattern);
    } else {
        dialog.setSelectedFilter(QStringLiteral("*"));
    }
    return dialog.getOpenFileName(true, false, start, QString(), caption, QString());
}

QString ModalDialogProvider::existingDirectory(QWidget *parent, const QString &caption, const QString &start,
                                               bool foldersOnly)
{
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (foldersOnly)
        options |= QFileDialog::ShowDirsOnly;
    return QFileDialog::getExistingDirectory(parent, caption, start, options);
}

QColor ModalDialogProvider::color(QWidget *parent, const QColor &initial)
{
    return QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::white), parent, QString(),
                                  QColorDialog::DontUseNativeDialog);
}

QFont ModalDialogProvider::font(QWidget *parent, const QFont &initial, bool fixedPitchOnly, bool *confirmed)
{
    return FontDialog::getFont(confirmed, initial, fixedPitchOnly, parent);
}

int ModalDialogProvider::exec(QDialog *dialog)
{
    return dialog->exec();
}

QString ModalDialogProvider::text(QWidget *parent, const QString &caption, const QString &label, const QString &initial,
                                  bool *confirmed)
{
    return QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, confirmed);
}

void ModalDialogProvider::warning(QWidget *parent, const QString &caption, const QString &text)
{
    VeskMessageBox::warning(parent, caption, text, VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

ModalDialogProvider *modalDialogProvider()
{
    return installedDialogProvider ? installedDialogProvider : &defaultDialogProvider;
}

void setModalDialogProvider(ModalDialogProvider *provider)
{
    installedDialogProvider = provider;
}
