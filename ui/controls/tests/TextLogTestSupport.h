#pragma once

#include "ui/controls/TextLogAttributes.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QFocusEvent>
#include <QProcess>
#include <QStringList>

inline QStringList logLines(const TextLogWidget &log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.lineText(i);
    return lines;
}

// Focus as the window system would give it, without depending on window activation.
inline void sendFocus(QWidget *widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Pixel geometry of a character cell on screen (row from the top line, column from the left one).
inline QRect cellRect(const TextLogWidget &log, int row, int column)
{
    const QRect r = log.contentsRect();
    return QRect(r.left() + 2 + column * log.characterWidth(), r.top() + 2 + row * log.lineHeight(),
                 log.characterWidth(), log.lineHeight());
}

inline QRgb cellCentre(const QImage &image, const TextLogWidget &log, int row, int column)
{
    const QPoint c = cellRect(log, row, column).center();
    return rgbAt(image, c.x(), c.y());
}

// Runs a program with stdin and returns what it wrote to the chosen channel.
inline QByteArray runTool(const QString &program, const QStringList &args, const QByteArray &input = {},
                          bool standardError = false, QString folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return standardError ? process.readAllStandardError() : process.readAllStandardOutput();
}

// A log of the given size, shown so that it is laid out.
struct ShownLog
{
    TextLogWidget log;
    explicit ShownLog(QSize size = QSize(320, 200))
    {
        log.resize(size);
        log.show();
        QApplication::processEvents();
        // Tests give focus themselves; the shown window must not have taken it.
        log.clearFocus();
    }
};
