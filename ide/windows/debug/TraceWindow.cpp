#include "ide/windows/debug/TraceWindow.h"

TraceWindow::TraceWindow(QWidget *parent) : QWidget(parent)
{
}

void TraceWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("Trace"));
    e.setAttribute(QStringLiteral("type"), type);
    e.setAttribute(QStringLiteral("wrap"), wrap ? 1 : 0);
    e.setAttribute(QStringLiteral("enabled"), enabled ? 1 : 0);
    element.appendChild(e);
}

void TraceWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("Trace"));
    if (e.isNull())
        return;
    bool ok = false;
    if (const int value = e.attribute(QStringLiteral("type")).toInt(&ok); ok)
        type = value;
    if (const int value = e.attribute(QStringLiteral("wrap")).toInt(&ok); ok)
        wrap = value != 0;
    if (const int value = e.attribute(QStringLiteral("enabled")).toInt(&ok); ok)
        enabled = value != 0;
}
