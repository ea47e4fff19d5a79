#include "ui/dialogs/FileDialog.h"

#include "foundation/Path.h"
#include "ui/widgets/WindowHost.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int filterBufferSize = 1024;

QString nameFilter(const FileDialog::Filter &filter)
{
    QString patterns = filter.first;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return filter.second + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QString nativeFolder(const QString &path)
{
    return Path(path).path();
}

} // namespace

FileDialog::FileDialog(QObject *parent, const char *name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_filters.append(Filter(QStringLiteral("*"), QStringLiteral("All Files")));
}

FileDialog::~FileDialog() = default;

void FileDialog::addFilter(const QString &pattern, const QString &description)
{
    m_filters.append(Filter(pattern, description));
}

int FileDialog::filterIndexOf(const QString &pattern) const
{
    for (int i = 0; i < m_filters.size(); ++i) {
        const QString &p = m_filters[i].first;
        if (p == pattern || p.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    }
    return 0;
}

int FileDialog::setSelectedFilter(const QString &pattern)
{
    const int index = filterIndexOf(pattern);
    if (index)
        m_filterIndex = index;
    return index;
}

QString FileDialog::selectedFilter() const
{
    if (m_filterIndex <= 0 || m_filterIndex > m_filters.size())
        return QString();
    return m_filters[m_filterIndex - 1].first;
}

void FileDialog::setInitialDirectory(const QString &path)
{
    m_initialDirectory = Path(path).path();
}

QList<FileDialog::Filter> FileDialog::shownFilters() const
{
    QList<Filter> shown;
    int budget = filterBufferSize - 2;
    for (const Filter &f : m_filters) {
        budget -= f.second.toLatin1().size() + f.first.toLatin1().size() + 2;
        if (budget < 0)
            break;
        shown.append(f);
    }
    return shown;
}

void FileDialog::rememberFilter(const QString &pattern)
{
    if (pattern.isEmpty())
        return;
    int index = filterIndexOf(pattern);
    if (!index) {
        QString trimmed = pattern;
        trimmed.remove(QRegularExpression(QStringLiteral("\\*$")));
        index = filterIndexOf(trimmed);
    }
    if (!index) {
        QString description = pattern;
        description.remove(QRegularExpression(QStringLiteral("[\\*\\.]")));
        addFilter(pattern, description + QStringLiteral(" Files"));
        index = filterIndexOf(pattern);
    }
    m_filterIndex = index;
}

QPoint FileDialog::centredPosition(const QSize &size, const QRect &reference, const QRect &desktop)
{
    int x = reference.width() / 2 - size.width() / 2 + reference.left();
    int y = reference.height() / 2 - size.height() / 2 + reference.top();
    if (x <= 0)
        x = 5;
    if (y <= 0)
        y = 5;
    const int right = desktop.left() + desktop.width();
    const int bottom = desktop.top() + desktop.height();
    if (right - x - size.width() <= 0)
        x = right - size.width() - 5;
    if (bottom - y - size.height() <= 0)
        y = bottom - size.height() - 5;
    return QPoint(x, y);
}

QStringList FileDialog::run(bool mustExist, bool multiple, bool save, const QString &initialDirectory,
                            const QString &initialFile, const QString &title, const QString &okCaption)
{
    if (!initialFile.isEmpty()) {
        int index = filterIndexOf(initialFile);
        if (!index) {
            const int dot = initialFile.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                index = filterIndexOf(QStringLiteral("*.") + initialFile.mid(dot + 1));
        }
        if (index)
            m_filterIndex = index;
    }

    QWidget *owner = nullptr;
    if (auto *w = qobject_cast<QWidget *>(parent()))
        owner = w->window();
    else if (!parent())
        owner = windowHost()->mainWidget();

    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("file-dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (multiple)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (mustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!okCaption.isNull())
        dialog.setLabelText(QFileDialog::Accept, okCaption);

    const QList<Filter> shown = shownFilters();
    QStringList names;
    for (const Filter &f : shown)
        names << nameFilter(f);
    dialog.setNameFilters(names);
    if (m_filterIndex >= 1 && m_filterIndex <= shown.size())
        dialog.selectNameFilter(names[m_filterIndex - 1]);

    const QString folder = !initialDirectory.isEmpty() ? Path(initialDirectory).path() : m_initialDirectory;
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!initialFile.isEmpty() && initialFile.size() < 16384)
        dialog.selectFile(initialFile);

    dialog.resize(dialog.sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(centredPosition(dialog.size(), screen->virtualGeometry(), screen->virtualGeometry()));

    if (dialog.exec() != QDialog::Accepted)
        return {};

    QStringList results = dialog.selectedFiles();
    const int used = names.indexOf(dialog.selectedNameFilter());
    if (used >= 0)
        rememberFilter(shown[used].first);
    if (!results.isEmpty() && !results.first().isEmpty())
        m_initialDirectory = nativeFolder(QFileInfo(results.first()).absolutePath());
    return results;
}

QString FileDialog::getOpenFileName(bool mustExist, bool save, const QString &initialDirectory,
                                    const QString &initialFile, const QString &title, const QString &okCaption)
{
    const QStringList results = run(mustExist, false, save, initialDirectory, initialFile, title, okCaption);
    return results.isEmpty() ? QString() : results.first();
}

QStringList FileDialog::getOpenFileNames(bool mustExist, bool save, const QString &initialDirectory,
                                         const QString &initialFile, const QString &title,
                                         const QString &okCaption)
{
    return run(mustExist, true, save, initialDirectory, initialFile, title, okCaption);
}
