#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

class QFileDialog;

// The open and save dialogs behind an object that remembers, between uses, the filter chosen last
// and the folder of the last chosen file. Filters are (pattern, description) pairs headed by
// ("*", "All Files"); the filter index is 1-based, 0 for none.
class FileDialog : public QObject
{
    Q_OBJECT

public:
    using Filter = QPair<QString, QString>;  // pattern, description

    explicit FileDialog(QObject *parent = nullptr, const char *name = nullptr);
    ~FileDialog() override;

    void addFilter(const QString &pattern, const QString &description);
    QString getOpenFileName(bool mustExist, bool save, const QString &initialDirectory,
                            const QString &initialFile, const QString &title, const QString &okCaption);
    QStringList getOpenFileNames(bool mustExist, bool save, const QString &initialDirectory,
                                 const QString &initialFile, const QString &title, const QString &okCaption);

    int setSelectedFilter(const QString &pattern);
    QString selectedFilter() const;
    void setInitialDirectory(const QString &path);
    QString initialDirectory() const { return m_initialDirectory; }
    int filterIndexOf(const QString &pattern) const;

    const QList<Filter> &filters() const { return m_filters; }
    int filterIndex() const { return m_filterIndex; }
    // The filters offered to the dialog: those that fit the dialog's 1024-byte filter text, up to
    // the first one that does not.
    QList<Filter> shownFilters() const;
    // Takes the pattern the dialog used last as the filter to offer next time; an unknown pattern
    // is appended as a filter of its own ("*.xyz" as "xyz Files").
    void rememberFilter(const QString &pattern);

    // Where a window of size goes, centred on reference and kept 5 pixels inside the desktop.
    static QPoint centredPosition(const QSize &size, const QRect &reference, const QRect &desktop);

private:
    QStringList run(bool mustExist, bool multiple, bool save, const QString &initialDirectory,
                    const QString &initialFile, const QString &title, const QString &okCaption);

    QList<Filter> m_filters;
    int m_filterIndex = 2;
    QString m_initialDirectory;
};
