#pragma once

#include <QString>
#include <QStringList>

// The absolute folder that a local root's components name ("/" first on this platform).
QString localPathOf(const QStringList &components);
// The folder that holds the local root's last component: the file-system root for one component.
QString parentPathOf(const QStringList &components);

// A working file moved out of the way while a client replaces it: put back unless kept.
class SetAsideFile
{
public:
    // Moves fileName to a hidden name beside it; a missing file is nothing to set aside.
    explicit SetAsideFile(const QString &fileName);
    ~SetAsideFile();
    SetAsideFile(const SetAsideFile &) = delete;
    SetAsideFile &operator=(const SetAsideFile &) = delete;

    // False when the file was there but could not be moved.
    bool ok() const { return m_ok; }
    // The client succeeded: the set-aside copy is dropped.
    void discard();

private:
    QString m_fileName;
    QString m_aside;
    bool m_ok = true;
};
