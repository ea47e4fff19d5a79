#include "editors/outputlog/OutputLog.h"

OutputLog::OutputLog(QWidget *parent, const char *name)
    : TextLogWidget(parent, name ? QString::fromLatin1(name) : QString())
{
    setFont(pageFont());
}

QFont OutputLog::pageFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    // Where the family is missing, font matching falls back to a fixed-pitch face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void OutputLog::append(const QString &text)
{
    TextLogWidget::append(text);
}

void OutputLog::append(const QString &text, QColor)
{
    append(text);
}
