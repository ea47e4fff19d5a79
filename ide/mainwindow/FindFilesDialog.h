#pragma once

#include <QDialog>

// Searches the files of a folder or of the projects for a text; reports through message().
class FindFilesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindFilesDialog(QWidget *parent = nullptr);
    ~FindFilesDialog() override;

signals:
    void message(const QString &text);
};
