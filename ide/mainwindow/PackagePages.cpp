#include "ide/mainwindow/PackagePages.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/XmlPP.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

const char *const tableStart = "<table width=\"100%\" bgcolor=\"#f0f0f0\"><tr bgcolor=\"#cccccc\">";
const char *const tableEnd = "<tr bgcolor=\"#ffffff\"><td></td></tr></table>";

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString historyHtml(QDomNode node)
{
    QString out = QLatin1String(tableStart) + QStringLiteral("<td colspan=\"2\"><h3>Package Version History</h3></td></tr>");
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement version = node.toElement();
        if (version.isNull() || version.tagName() != QLatin1String("version"))
            continue;
        out += QStringLiteral("<tr bgcolor=\"#dedede\"><td><h4>") + esc(version.attribute(QStringLiteral("name"))) +
               QStringLiteral("</h4></td><td></td></tr>");
        for (QDomElement d = version.firstChildElement(QStringLiteral("description")); !d.isNull();
             d = d.nextSiblingElement(QStringLiteral("description")))
            out += QStringLiteral("<tr><td></td><td>") + esc(d.text()) + QStringLiteral("</td></tr>");
    }
    return out + QLatin1String(tableEnd);
}

QString documentationHtml(QDomNode node)
{
    QString out;
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement section = node.toElement();
        if (section.isNull() || section.tagName() != QLatin1String("section"))
            continue;
        QDomDocument content;
        for (QDomNode child = section.firstChild(); !child.isNull(); child = child.nextSibling())
            content.appendChild(content.importNode(child, true));
        out += QLatin1String(tableStart) + QStringLiteral("<td><h3>") + esc(section.attribute(QStringLiteral("name"))) +
               QStringLiteral("</h3></td></tr><tr><td>") + content.toString(-1) + QStringLiteral("</td></tr>") +
               QLatin1String(tableEnd);
    }
    return out;
}

} // namespace

struct PackagePages::Collected
{
    QMap<QString, QString> sections;
    QString history;
    QString documentation;
};

PackagePages &PackagePages::instance()
{
    static PackagePages pages;
    return pages;
}

QString PackagePages::pageLink(const QString &title)
{
    // A well-formed address whatever the title holds: "#", "?", blanks and "\" in it are
    // percent-encoded and stay part of it.
    return QStringLiteral("dynamic://packages/") + QString::fromLatin1(QUrl::toPercentEncoding(title));
}

QString PackagePages::page(const QString &title)
{
    if (!m_built)
        build(installDir());
    return m_pages.value(title);
}

void PackagePages::addPackageItems(QDomNode node, QString section, Collected &out)
{
    const MacroMap macros = globalMacros();
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement e = node.toElement();
        if (e.isNull())
            continue;
        const QString tag = e.tagName();
        if (tag == QLatin1String("file")) {
            const QString file = expandMacros(e.attribute(QStringLiteral("file_name")), macros);
            QString where = section;
            if (where.isEmpty()) {
                if (file.endsWith(QLatin1String(".vzp")))
                    where = QStringLiteral("Solution Files");
                else if (file.endsWith(QLatin1String(".htm")) || file.endsWith(QLatin1String(".html")))
                    where = QStringLiteral("Documentation");
                else
                    where = QStringLiteral("ZZ");
            }
            // The file's address percent-encoded, so that no character of the name breaks it.
            const QString address = file.startsWith(QLatin1Char('/'))
                                        ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                                        : QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
            out.sections[where] += QStringLiteral("<tr><td><p><a href=\"") + esc(address) +
                                   QStringLiteral("\">") + esc(e.attribute(QStringLiteral("title"))) +
                                   QStringLiteral("</a></p></td></tr>");
            addPackageItems(e.firstChild(), section, out);
        } else if (tag == QLatin1String("group")) {
            section = e.attribute(QStringLiteral("title"));
            addPackageItems(e.firstChild(), section, out);
        } else if (tag == QLatin1String("history")) {
            out.history = historyHtml(e.firstChild());
        } else if (tag == QLatin1String("documentation")) {
            out.documentation += documentationHtml(e.firstChild());
        } else {
            addPackageItems(e.firstChild(), section, out);
        }
    }
}

void PackagePages::build(const QString &installDir)
{
    XmlPP pp;
    QDomDocument doc;
    if (pp.load(installDir + QStringLiteral("/packages/installed_packages.xml"), QString(), false))
        doc = pp.document();
    const QDomNodeList packages = doc.elementsByTagName(QStringLiteral("package"));
    QString index;
    QStringList rows;
    if (packages.count() > 0)
        index = QStringLiteral("<p>The following support packages have been installed, click on the links to get more "
                               "information on each package and its contents:</p>\n") +
                QLatin1String(tableStart) + QStringLiteral("<td><h3>Package</h3></td><td><h3>Version</h3></td></tr>");
    for (int i = 0; i < packages.count(); ++i) {
        const QDomElement p = packages.at(i).toElement();
        const auto attr = [&p](const char *name) { return p.attribute(QString::fromLatin1(name)); };
        const QString cpuManufacturer = attr("cpu_manufacturer");
        const QString cpuName = p.hasAttribute(QStringLiteral("cpu_name")) ? attr("cpu_name") : attr("cpu_family");
        const QString boardName = attr("board_name");
        const QString boardManufacturer =
            p.hasAttribute(QStringLiteral("board_manufacturer")) ? attr("board_manufacturer") : cpuManufacturer;
        const bool board = !boardName.isEmpty();
        QString title = attr("title");
        if (!p.hasAttribute(QStringLiteral("title"))) {
            if (board)
                title = boardManufacturer + QLatin1Char(' ') + boardName +
                        (boardName.endsWith(QLatin1String("board"), Qt::CaseInsensitive)
                             ? QStringLiteral(" Support Package")
                             : QStringLiteral(" Board Support Package"));
            else
                title = cpuManufacturer + QLatin1Char(' ') + cpuName + QStringLiteral(" CPU Support Package");
        }
        QString description = esc(attr("description"));
        if (!p.hasAttribute(QStringLiteral("description"))) {
            if (board)
                description = QStringLiteral("This package contains project templates, system files and example "
                                             "programs for the <b>") +
                              esc(boardManufacturer + QLatin1Char(' ') + boardName) + QStringLiteral("</b>.");
            else
                description = QStringLiteral("This package contains project templates and system files for the <b>") +
                              esc(cpuManufacturer + QLatin1Char(' ') + cpuName) + QStringLiteral("</b>.");
        }
        rows.append(QStringLiteral("<tr><td><p><a href=\"") + esc(pageLink(title)) + QStringLiteral("\">") + esc(title) +
                    QStringLiteral("</a></p></td><td>") +
                    (attr("version").isEmpty() ? QString() : QStringLiteral("<p>") + esc(attr("version")) + QStringLiteral("</p>")) +
                    QStringLiteral("</td></tr>\n"));
        Collected collected;
        addPackageItems(p.firstChild(), QString(), collected);
        QString text = QStringLiteral("<p>") + description + QStringLiteral("</p>");
        for (auto it = collected.sections.cbegin(); it != collected.sections.cend(); ++it) {
            const QString heading = it.key() == QLatin1String("ZZ") ? QStringLiteral("Other Files") : it.key();
            text += QLatin1String(tableStart) + QStringLiteral("<td><h3>") + esc(heading) + QStringLiteral("</h3></td></tr>") +
                    it.value() + QLatin1String(tableEnd);
        }
        text += collected.documentation + collected.history;
        m_pages.insert(title, text);
    }
    if (packages.count() > 0) {
        std::sort(rows.begin(), rows.end());
        index += rows.join(QLatin1Char('\n')) + QStringLiteral("</table>");
    } else {
        index = QStringLiteral("<p>There are no packages currently installed.</p>");
    }
    index += QStringLiteral("<p>To install a support package click <b>Tools > Install Package</b>, select the package "
                            "file you wish to install using the file browser and then click <b>Install</b>.</p>");
    m_pages.insert(QStringLiteral("Installed Packages"), index);
    m_built = true;
}
