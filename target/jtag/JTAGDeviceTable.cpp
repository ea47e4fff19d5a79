#include "target/jtag/JTAGDeviceTable.h"

#include "foundation/HException.h"
#include "foundation/XMLDocument.h"

#include <QFile>

#include <vector>

namespace {

// Hexadecimal with an optional 0x, nothing else around it.
bool parseHexWord(const char *text, std::uint32_t *value)
{
    QString t = QString::fromUtf8(text).trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    *value = t.toUInt(&ok, 16);
    return ok;
}

QString elementText(const XMLNode *element)
{
    QString text;
    for (const XMLNode *c = element->firstChild; c; c = c->nextSibling)
        if (dynamic_cast<const XMLData *>(c) || dynamic_cast<const XMLCDATASection *>(c))
            text += QString::fromUtf8(c->name());
    return text.trimmed();
}

} // namespace

bool JTAGDeviceTable::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_devices.clear();
        m_errorText = QStringLiteral("Cannot open devices file '%1'").arg(path);
        return false;
    }
    // A devices file is small; a huge one is not ours.
    constexpr qint64 MaxSize = 4 * 1024 * 1024;
    if (file.size() > MaxSize) {
        m_devices.clear();
        m_errorText = QStringLiteral("Devices file '%1' is too large").arg(path);
        return false;
    }
    return parse(file.readAll(), path);
}

bool JTAGDeviceTable::parse(const QByteArray &text, const QString &fileName)
{
    m_devices.clear();
    m_errorText.clear();
    XMLDocument document(true);
    const QByteArray terminated = text + '\0';
    if (text.contains('\0') || !document.parse(terminated.constData()) || !document.root) {
        const QString reason = text.contains('\0') ? QStringLiteral("it holds a zero byte")
                                                   : QString::fromUtf8(document.errorText);
        m_errorText = QStringLiteral("Devices file '%1' is damaged: %2 (line %3)")
                          .arg(fileName, reason.isEmpty() ? QStringLiteral("no root element") : reason)
                          .arg(document.errorLine + 1);
        return false;
    }
    // Document order without recursion.
    std::vector<const XMLNode *> stack{document.root};
    while (!stack.empty()) {
        const XMLNode *node = stack.back();
        stack.pop_back();
        if (const XMLElement *e = toXMLElement(node); e && qstrcmp(e->name(), "device") == 0) {
            Device d;
            const char *mask = e->attribute("mask");
            const char *idcode = e->attribute("idcode");
            const bool maskOk = !mask || !*mask || parseHexWord(mask, &d.mask);
            d.name = elementText(e);
            if (idcode && parseHexWord(idcode, &d.idcode) && maskOk && !d.name.isEmpty())
                m_devices.push_back(d);
        }
        std::vector<const XMLNode *> children;
        for (const XMLNode *c = node->firstChild; c; c = c->nextSibling)
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return true;
}

QString JTAGDeviceTable::deviceName(std::uint32_t idcode) const
{
    for (const Device &d : m_devices)
        if (d.idcode == (idcode & d.mask))
            return d.name;
    return {};
}

QString jtagDeviceText(std::uint32_t idcode, const QString &devicesFile, QString *warning)
{
    if (idcode == 0 || idcode == 0xFFFFFFFF)
        throw HException("Cannot identify target.<p>Check JTAG connections and that the target is powered.");
    JTAGDeviceTable table;
    if (!table.load(devicesFile) && warning)
        *warning = table.errorText();
    const QString name = table.deviceName(idcode);
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Device ID: 0x") + QStringLiteral("%1").arg(idcode, 8, 16, QLatin1Char('0')).toUpper();
}
