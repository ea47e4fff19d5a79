#include "ide/windows/debug/MemoryWindow.h"

#include "foundation/ObjectSerializer.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

MemoryWindow *currentMemoryWindow = nullptr;

MemoryWindow::MemoryWindow(QWidget *parent, int number)
    : QWidget(parent), m_number(number), m_address(new QLineEdit(this)), m_size(new QLineEdit(this))
{
    setObjectName(QStringLiteral("$ide_memory_window"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_address);
    bar->addWidget(m_size);
    layout->addLayout(bar);
    layout->addStretch();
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
