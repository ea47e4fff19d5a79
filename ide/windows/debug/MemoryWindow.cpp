#include "ide/windows/debug/MemoryWindow.h"

#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"
#include "ide/windows/base/DebugSessionInterface.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <vector>

MemoryWindow *currentMemoryWindow = nullptr;

MemoryWindow::MemoryWindow(QWidget *parent, int number)
    : QWidget(parent), m_number(number), m_address(new QLineEdit(this)), m_size(new QLineEdit(this)),
      m_view(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("$ide_memory_window"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    m_address->setPlaceholderText(QStringLiteral("Address"));
    m_size->setPlaceholderText(QStringLiteral("Size"));
    bar->addWidget(m_address);
    bar->addWidget(m_size);
    layout->addLayout(bar);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_view);
    connect(m_address, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(m_size, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
}

QString MemoryWindow::addressText() const
{
    return m_address->text();
}

void MemoryWindow::setAddressText(const QString &text)
{
    m_address->setText(text);
}

QString MemoryWindow::sizeText() const
{
    return m_size->text();
}

void MemoryWindow::setSizeText(const QString &text)
{
    m_size->setText(text);
}

void MemoryWindow::setExpressions(const QString &address, const QString &size)
{
    setAddressText(address);
    setSizeText(size);
    evaluate();
}

QString MemoryWindow::contentsText() const
{
    return m_view->toPlainText();
}

void MemoryWindow::evaluate()
{
    m_view->clear();
    DebugSessionInterface *session = debugSessionInterface();
    Frame *frame = session ? session->stoppedFrame() : nullptr;
    if (!frame || !theDebugger || addressText().trimmed().isEmpty())
        return;
    std::uint32_t address = 0;
    std::uint32_t size = std::uint32_t(m_numColumns > 0 ? m_numColumns : 8) * 8;
    try {
        ExpressionType value;
        if (!theDebugger->evaluateAddress(EvaluationContext{frame, QString(), 0}, addressText(), value)
            || !value.isNumeric()) {
            m_view->setPlainText(QStringLiteral("The address is not a number"));
            return;
        }
        address = std::uint32_t(value.toUnsigned());
        if (!sizeText().trimmed().isEmpty()) {
            if (!theDebugger->evaluateAddress(EvaluationContext{frame, QString(), 0}, sizeText(), value)
                || !value.isNumeric()) {
                m_view->setPlainText(QStringLiteral("The size is not a number"));
                return;
            }
            size = std::uint32_t(value.toUnsigned());
        }
    } catch (const ParserException &e) {
        m_view->setPlainText(e.message());
        return;
    } catch (const HException &e) {
        m_view->setPlainText(QString::fromStdString(e.message()));
        return;
    }
    size = qMin(size, MaxBytes);
    if (!size)
        return;
    std::vector<std::uint8_t> bytes(size);
    // The block arrives whole or the read throws.
    try {
        theDebugger->readMemoryBlock(QString(), address, size, bytes.data());
    } catch (const HException &e) {
        m_view->setPlainText(QString::fromStdString(e.message()));
        return;
    }
    const int read = int(size);
    const int columns = m_numColumns > 0 ? m_numColumns : 8;
    QStringList rows;
    for (int at = 0; at < read; at += columns) {
        QString hex, text;
        for (int i = 0; i < columns; ++i) {
            if (at + i < read) {
                const std::uint8_t b = bytes[std::size_t(at + i)];
                hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0'));
                text += b >= 0x20 && b < 0x7f ? QChar(b) : QLatin1Char('.');
            } else {
                hex += QStringLiteral("   ");
            }
        }
        rows << QStringLiteral("%1  %2 %3").arg(address + std::uint32_t(at), 8, 16, QLatin1Char('0')).arg(hex, text);
    }
    m_view->setPlainText(rows.join(QLatin1Char('\n')));
}

void MemoryWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement child;
    saveObject(document, element, this, child, "MemoryWindow");
}

void MemoryWindow::load(QDomDocument &, QDomElement &element)
{
    QDomElement first = element.firstChildElement();
    if (!first.isNull())
        restoreObject(first, this);
}

void MemoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    evaluate();
}
