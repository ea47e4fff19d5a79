#pragma once

#include <QDialog>

class QLineEdit;

// The find-in-files dialog: a text and a folder to search, shown without being modal. Status texts
// leave through message().
class FindFilesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindFilesDialog(QWidget *parent = nullptr);
    ~FindFilesDialog() override;

    // Puts the text into the find field and gives that field the focus.
    void setFindText(const QString &text);
    void setFolder(const QString &folder);
    QString findText() const;
    QString folder() const;

signals:
    void message(const QString &text);

private:
    QLineEdit *m_find;
    QLineEdit *m_folder;
};
