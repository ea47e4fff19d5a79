#include "ide/mainwindow/VeskWindowOpenBinaryEdit.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QTextBlock>
#include <QtGlobal>

BinaryEdit::BinaryEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, const Path &path)
    : QPlainTextEdit(parent), m_path(path)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    setWindowFlags(windowFlags() | flags);
    QPlainTextEdit::setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QString BinaryEdit::hexListing(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 5);
    for (qsizetype row = 0; row < bytes.size(); row += 16) {
        out += QStringLiteral("%1  ").arg(row, 8, 16, QLatin1Char('0')).toUpper();
        QString ascii;
        for (qsizetype i = row; i < row + 16; ++i) {
            if (i < bytes.size()) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                out += QLatin1Char(digits[b >> 4]);
                out += QLatin1Char(digits[b & 15]);
                out += QLatin1Char(' ');
                ascii += b >= 0x20 && b < 0x7F ? QLatin1Char(char(b)) : QLatin1Char('.');
            } else {
                out += QStringLiteral("   ");
            }
        }
        out += QLatin1Char(' ') + ascii + QLatin1Char('\n');
    }
    return out;
}

void BinaryEdit::setFilePath(const Path &path, bool named)
{
    m_path = path;
    m_named = named;
    setWindowTitle(path.fileName());
}

void BinaryEdit::setReadOnly(ModState state, bool force)
{
    if (!force && m_state == ReadOnlyView)
        return;
    m_state = state;
}

bool BinaryEdit::load(const Path &path)
{
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("%s", qPrintable(QStringLiteral("Can't open %1 for reading").arg(path.path())));
        return false;
    }
    m_bytes = file.readAll();
    setFilePath(path, true);
    setLastModified(QFileInfo(path.path()).lastModified());
    setPlainText(hexListing(m_bytes));
    emit finished();
    return true;
}

QString BinaryEdit::positionText() const
{
    const int row = textCursor().blockNumber();
    return QStringLiteral("Offset %1").arg(qint64(row) * 16, 8, 16, QLatin1Char('0')).toUpper();
}

bool BinaryEdit::save()
{
    if (!m_named)
        return false;
    QSaveFile file(m_path.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        qWarning("%s", qPrintable(QStringLiteral("Can't open %1 for writing").arg(m_path.path())));
        return false;
    }
    setLastModified(QFileInfo(m_path.path()).lastModified());
    emit saved(this);
    emit finished();
    return true;
}

bool BinaryEdit::close(bool alsoDelete)
{
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QPlainTextEdit::close();
}

bool BinaryEdit::isActionEnabled(int code)
{
    // Copy and find work on the listing; nothing changes the bytes.
    return code >= 17 && code <= 26;
}

void BinaryEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    emit editorFocused();
}
