#include "ide/windows/debug/RegistersWindow.h"

#include <utility>

namespace {
// Attribute names of the "RegisterWindow" element, with the field each one keeps.
std::pair<const char *, QString RegistersWindow::*> const registerWindowAttributes[] = {
    {"visibleGroups", &RegistersWindow::visibleGroups}, {"openNodes", &RegistersWindow::openNodes},
    {"binaryNodes", &RegistersWindow::binaryNodes},     {"octalNodes", &RegistersWindow::octalNodes},
    {"decimalNodes", &RegistersWindow::decimalNodes},   {"unsignedNodes", &RegistersWindow::unsignedNodes},
    {"asciiNodes", &RegistersWindow::asciiNodes},
};
}

RegistersWindow::RegistersWindow(QWidget *parent) : QWidget(parent)
{
}

void RegistersWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement e = document.createElement(QStringLiteral("RegisterWindow"));
    for (const auto &[name, field] : registerWindowAttributes)
        e.setAttribute(QString::fromLatin1(name), this->*field);
    element.appendChild(e);
}

void RegistersWindow::load(QDomDocument &, QDomElement &element)
{
    const QDomElement e = element.firstChildElement(QStringLiteral("RegisterWindow"));
    if (e.isNull())
        return;
    for (const auto &[name, field] : registerWindowAttributes) {
        const QString attribute = QString::fromLatin1(name);
        if (e.hasAttribute(attribute))
            this->*field = e.attribute(attribute);
    }
}
