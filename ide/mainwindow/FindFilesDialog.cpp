#include "ide/mainwindow/FindFilesDialog.h"

FindFilesDialog::FindFilesDialog(QWidget *parent) : QDialog(parent) {}

FindFilesDialog::~FindFilesDialog() = default;
