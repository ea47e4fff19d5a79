#pragma once

// A source-control host without a display: it writes down every question the owner asks and gives
// the answers a test lines up, in order; a question nobody lined up an answer for gets the answer a
// closed box would give.

#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"

#include <QFileInfo>

#include <deque>
#include <functional>

class RecordingHost : public SourceCodeControlHost
{
public:
    std::optional<SourceCodeControlLogin> askLogin(const SourceCodeControlLogin &shown, const QStringList &,
                                                   const QString &repositoryName, const QString &) override
    {
        asked << QStringLiteral("login|") + repositoryName + QLatin1Char('|') + shown.database;
        return SourceCodeControlLogin{QStringLiteral("tester"), QString(), shown.database};
    }
    std::optional<std::pair<QString, QString>> askRoots(const QString &local, const QString &repository) override
    {
        asked << QStringLiteral("roots|") + local + QLatin1Char('|') + repository;
        return std::make_pair(local, repository);
    }
    bool confirmSessionLogin(const QString &, const QString &local, const QString &) override
    {
        asked << QStringLiteral("session|") + local;
        return false;
    }
    void showError(const QString &title, const QString &text) override { errors << title + QStringLiteral(": ") + text; }
    void statusesReset() override { ++resets; }

    int ask(const QString &caption, const QString &text, const QStringList &buttons, int, int escape) override
    {
        asked << caption + QLatin1Char('|') + text + QLatin1Char('|') + buttons.join(QLatin1Char(','));
        if (answers.empty())
            return escape;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<FileListAnswer> chooseFiles(int operation, QList<SourceCodeControlFile> &files, bool offerInhibit) override
    {
        QStringList names;
        for (const SourceCodeControlFile &file : std::as_const(files))
            names << file.status.repositoryPath;
        const SourceCodeControlOwner::Operation *row = SourceCodeControlOwner::operation(operation);
        listed << QString::fromLatin1(row ? row->name : "?") + (offerInhibit ? QStringLiteral("+inhibit") : QString()) +
                      QLatin1Char('|') + names.join(QLatin1Char(','));
        if (lists.empty())
            return FileListAnswer{};
        auto answer = std::move(lists.front());
        lists.pop_front();
        return answer(files);
    }
    std::optional<DifferentAnswer> askDifferent(const QString &caption, const QString &text, bool offerMerge) override
    {
        asked << caption + QLatin1Char('|') + text + (offerMerge ? QStringLiteral("|merge") : QString());
        if (different.empty())
            return std::nullopt;
        const auto answer = different.front();
        different.pop_front();
        return answer;
    }
    bool confirmMergeOverwrite(const QString &localFile) override
    {
        asked << QStringLiteral("overwrite|") + localFile;
        return overwriteMerged;
    }
    void progress(int done, int total) override { progressed << QStringLiteral("%1/%2").arg(done).arg(total); }
    void fileStatusChanged(const SourceCodeControlFile &file) override
    {
        changed << QFileInfo(file.path).fileName() + QLatin1Char('=') + file.status.statusText;
    }

    // What came, in order.
    QStringList asked, listed, errors, progressed, changed;
    int resets = 0;
    // What to answer.
    std::deque<int> answers;
    std::deque<std::function<std::optional<FileListAnswer>(QList<SourceCodeControlFile> &)>> lists;
    std::deque<std::optional<DifferentAnswer>> different;
    bool overwriteMerged = true;

    // Takes what came so far, for the next step's checks.
    QStringList take(QStringList &what)
    {
        QStringList taken;
        taken.swap(what);
        return taken;
    }
};
