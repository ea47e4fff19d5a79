#pragma once

#include <QString>

// Opens a link or a mail form with the desktop's opener (the toolkit's when a GUI application runs).
bool openUrl(const QString &url);
// Hands the mail form of mailtoUrl to the desktop's opener.
bool sendMail(const QString &address, const QString &subject, const QString &body);
// "mailto:" + address + "?subject=" + subject + "&body=" + body with each part percent-encoded, so
// that "&", "?", "#", "+", "%" and line breaks in the texts stay inside their own field.
QString mailtoUrl(const QString &address, const QString &subject, const QString &body);
