#pragma once

#include <QDomNode>
#include <QMap>
#include <QString>

// The generated help pages about installed packages: an index of every package with its version
// ("Installed Packages") and one page per package with its description, its files by section, its
// documentation and its version history, built from packages/installed_packages.xml. Every text
// a package gives is escaped, so a package cannot add markup to the pages (documentation sections,
// which are markup, are written out as well-formed XML).
class PackagePages
{
public:
    static PackagePages &instance();

    // The page of that title, building all pages first when they are stale; empty when none.
    QString page(const QString &title);
    // The next request builds the pages afresh; pages of removed packages stay reachable.
    void markStale() { m_built = false; }
    bool isBuilt() const { return m_built; }

    // Builds from the installed-packages file of that installation.
    void build(const QString &installDir);

    // The index link of a package page: "dynamic://packages/" and the percent-encoded title (the
    // dispatcher also reads the form with backslashes).
    static QString pageLink(const QString &title);

private:
    struct Collected;
    void addPackageItems(QDomNode node, QString section, Collected &out);

    bool m_built = false;
    QMap<QString, QString> m_pages;
};
