#pragma once

#include <QString>

// Opens a link or a mail form with the desktop's opener (the toolkit's when a GUI application runs).
bool openUrl(const QString &url);
bool sendMail(const QString &address, const QString &subject, const QString &body);
