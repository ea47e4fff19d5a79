/*
 * Carries out source control requests by running the Subversion command line client and reading
 * its output. runSvn() builds and runs the commands and records their errors, while the public
 * methods choose the commands and look after the local files. login() sets the credentials and the
 * repository URL; setRootMappings() or findRootMappings() then sets the roots that file operations
 * build on. File states come from the client's XML status report, which ReportReader reads into
 * one table for each folder, kept in m_statusCache. Methods that change a file refresh its entry
 * there afterwards.
 */
#include "plugins/plimsy/Plimsy.h"

#include "plugins/common/ClientProcess.h"
#include "plugins/common/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <utility>
#include <vector>

namespace {

const QLatin1String ExecutableKey("Environment/Source Code Control/SVNExecutable");
const QLatin1String RepositoryURLKey("Environment/Source Code Control/SVNRepositoryURL");
const QLatin1String LockSupportedKey("Environment/Source Code Control/SVNLockSupported");
const QLatin1String GeneratedMessage("Ferrovane Generated");

// The status columns the client prints for a state of its XML report.
QChar itemColumn(QStringView item)
{
    static const struct
    {
        const char *item;
        char column;
    } columns[] = {
        {"added", 'A'},     {"conflicted", 'C'}, {"deleted", 'D'},     {"ignored", 'I'},  {"modified", 'M'},
        {"replaced", 'R'},  {"external", 'X'},   {"unversioned", '?'}, {"missing", '!'},  {"incomplete", '!'},
        {"obstructed", '~'},
    };
    for (const auto &c : columns) {
        if (item == QLatin1String(c.item))
            return QLatin1Char(c.column);
    }
    // A state outside the table, such as normal, gives a blank, as in the client's own text
    // output.
    return QLatin1Char(' ');
}

// What one entry of the report says, held until the whole report has been read.
struct XmlEntry
{
    QString path;
    QString item;
    QString props;
    bool wcLocked = false;
    bool copied = false;
    bool switched = false;
    bool treeConflicted = false;
    QString revision;
    QString commitRevision;
    // The lock as the working copy knows it and, below, as the repository knows it. Either may be
    // empty; statusOf() compares the two.
    QString wcLockToken;
    QString reposLockToken;
    QString reposItem;
};

// Rebuilds the seven columns of the client's plain status line and derives the flags from them. An
// edited file whose lock is held here gets M in the first column and K in the sixth, so both
// modified and editedHere are true.
FileStatus statusOf(const XmlEntry &e)
{
    QString columns(7, QLatin1Char(' '));
    columns[0] = itemColumn(e.item);
    if (e.props == QLatin1String("modified"))
        columns[1] = QLatin1Char('M');
    else if (e.props == QLatin1String("conflicted"))
        columns[1] = QLatin1Char('C');
    if (e.wcLocked)
        columns[2] = QLatin1Char('L');
    if (e.copied)
        columns[3] = QLatin1Char('+');
    if (e.switched)
        columns[4] = QLatin1Char('S');
    // K means that both sides have the same token, B that the repository no longer has the lock, T
    // that it has a different one, and O that the file is locked but not from this working copy.
    // The repository's token is in the report only because folderStatus() passes --show-updates;
    // without it a valid lock would read as B.
    if (!e.wcLockToken.isEmpty())
        columns[5] = e.reposLockToken.isEmpty()             ? QLatin1Char('B')
                     : e.reposLockToken == e.wcLockToken ? QLatin1Char('K')
                                                          : QLatin1Char('T');
    else if (!e.reposLockToken.isEmpty())
        columns[5] = QLatin1Char('O');
    if (e.treeConflicted)
        columns[6] = QLatin1Char('C');
    FileStatus status;
    // A missing or incomplete file counts as modified; a conflicted or added one does not.
    status.modified = columns[0] == QLatin1Char('!') || columns[0] == QLatin1Char('M');
    status.editedHere = columns[5] == QLatin1Char('K');
    // The repository's side reports a change waiting there. An entry without that element leaves
    // reposItem empty and is not old.
    status.old = !e.reposItem.isEmpty() && e.reposItem != QLatin1String("none");
    status.statusText = columns;
    status.workingRevision = e.revision;
    status.repositoryRevision = e.commitRevision;
    return status;
}

// A path or URL as the client's argument: a last "@" so that one in the name is no peg revision.
QString svnPathArgument(const QString &path)
{
    return path.contains(QLatin1Char('@')) ? path + QLatin1Char('@') : path;
}

QString urlJoin(QString url, const QStringList &components)
{
    // Components are appended as they are, without percent-encoding; an empty list returns the URL
    // unchanged.
    for (const QString &c : components)
        url += QLatin1Char('/') + c;
    return url;
}

// The client's XML report read from its bytes (UTF-8): elements, their attributes and text, with
// the predefined and numeric character references. What is not well-formed ends the reading in an
// error. Much quicker than a general reader on a report of a few hundred entries.
class ReportReader
{
public:
    enum Token { StartElement, EndElement, Characters, EndOfDocument, Error };

    // Keeps pointers into bytes and makes no copy, so the array must stay alive and unchanged as
    // long as the reader and the names it returns are in use.
    explicit ReportReader(const QByteArray &bytes) : m_at(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    // Moves to the next token, which name(), text() and attribute() then refer to. Comments and
    // processing instructions are passed over. The caller has to stop after Error, as the position
    // may be in the middle of a construct.
    Token next()
    {
        // An element closed by its own slash gives two tokens: StartElement first and EndElement
        // on this next call, with nothing read in between.
        if (m_closeEmpty) {
            m_closeEmpty = false;
            return endElement();
        }
        for (;;) {
            // The end is accepted only after a document element that was closed again; empty input
            // and a report that was cut off are errors.
            if (m_at == m_end)
                return m_rootSeen && m_open.empty() ? EndOfDocument : Error;
            if (*m_at != '<') {
                const char *start = m_at;
                while (m_at != m_end && *m_at != '<')
                    ++m_at;
                if (!m_open.empty()) {
                    m_textStart = start;
                    m_textEnd = m_at;
                    m_cdata = false;
                    // Decoded once just to check the references, so that a bad one stops the
                    // reading even if the caller never asks for the text.
                    QString checked;
                    if (std::memchr(start, '&', size_t(m_at - start)) && !decode(start, m_at, false, checked))
                        return Error;
                    return Characters;
                }
                // outside the document element only white space
                for (const char *c = start; c != m_at; ++c) {
                    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
                        return Error;
                }
                continue;
            }
            if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return Error;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return Error;
            } else if (startsWith("<![CDATA[")) {
                if (m_open.empty())
                    return Error;
                // 9 is the length of the opening mark; the 3 below is that of the closing one,
                // which skipPast() has just passed.
                const char *start = m_at + 9;
                if (!skipPast("]]>"))
                    return Error;
                m_textStart = start;
                m_textEnd = m_at - 3;
                // Makes text() take the bytes as they stand, because an ampersand in such a
                // section starts no reference.
                m_cdata = true;
                return Characters;
            } else if (startsWith("</")) {
                m_at += 2;
                const QByteArrayView name = readName();
                skipSpace();
                // The name must be that of the innermost open element, so wrongly nested elements
                // are refused here.
                if (name.isEmpty() || m_at == m_end || *m_at != '>' || m_open.empty() || m_open.back() != name)
                    return Error;
                ++m_at;
                return endElement();
            } else {
                return startElement();
            }
        }
    }

    QByteArrayView name() const { return m_name; }
    // The text just read (its references were checked as it was).
    bool text(QString &out) const
    {
        if (m_cdata) {
            out = QString::fromUtf8(m_textStart, m_textEnd - m_textStart);
            return true;
        }
        return decode(m_textStart, m_textEnd, false, out);
    }
    // An attribute of the element just started: empty when it has none of that name.
    QString attribute(const char *name) const
    {
        for (const auto &a : m_attributes) {
            if (a.first == name) {
                QString value;
                // The result can be ignored: startElement() has already decoded each value that
                // contains a reference and refused the bad ones.
                decode(a.second.data(), a.second.data() + a.second.size(), true, value);
                return value;
            }
        }
        return QString();
    }

private:
    bool startsWith(const char *text) const
    {
        const size_t n = std::strlen(text);
        // The remaining length is compared first, which keeps memcmp from reading past the end of
        // the bytes.
        return size_t(m_end - m_at) >= n && std::memcmp(m_at, text, n) == 0;
    }
    bool skipPast(const char *text)
    {
        const QByteArrayView rest(m_at, m_end - m_at);
        const qsizetype at = rest.indexOf(QByteArrayView(text));
        if (at < 0)
            return false;
        m_at += at + qsizetype(std::strlen(text));
        return true;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skipSpace()
    {
        while (m_at != m_end && isSpace(*m_at))
            ++m_at;
    }
    QByteArrayView readName()
    {
        const char *start = m_at;
        // Stops at the first character that can follow a name. The view may be empty, which the
        // callers treat as an error.
        while (m_at != m_end && !isSpace(*m_at) && *m_at != '>' && *m_at != '/' && *m_at != '=' && *m_at != '<' &&
               *m_at != '"' && *m_at != '\'')
            ++m_at;
        return QByteArrayView(start, m_at - start);
    }
    Token startElement()
    {
        if (m_rootSeen && m_open.empty())
            return Error; // a second document element
        ++m_at;
        m_name = readName();
        if (m_name.isEmpty())
            return Error;
        m_attributes.clear();
        for (;;) {
            // Remembered before the blanks are skipped, because an attribute must have white space
            // in front of it: a="1"b="2" is refused.
            const bool spaced = m_at != m_end && isSpace(*m_at);
            skipSpace();
            if (m_at == m_end)
                return Error;
            if (*m_at == '>') {
                ++m_at;
                break;
            }
            if (*m_at == '/') {
                if (m_end - m_at < 2 || m_at[1] != '>')
                    return Error;
                m_at += 2;
                m_closeEmpty = true;
                break;
            }
            const QByteArrayView attribute = readName();
            if (!spaced || attribute.isEmpty())
                return Error;
            skipSpace();
            if (m_at == m_end || *m_at != '=')
                return Error;
            ++m_at;
            skipSpace();
            if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
                return Error;
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside. A literal less-than sign in a value is an error.
            const char quote = *m_at++;
            const char *start = m_at;
            while (m_at != m_end && *m_at != quote && *m_at != '<')
                ++m_at;
            if (m_at == m_end || *m_at != quote)
                return Error;
            QString checked;
            if (std::memchr(start, '&', size_t(m_at - start)) && !decode(start, m_at, true, checked))
                return Error;
            m_attributes.emplace_back(attribute, QByteArrayView(start, m_at - start));
            ++m_at;
        }
        m_rootSeen = true;
        // Done for a self-closing element as well, since endElement() takes its name from this
        // stack and pops it.
        m_open.push_back(m_name);
        return StartElement;
    }
    Token endElement()
    {
        m_name = m_open.back();
        m_open.pop_back();
        return EndElement;
    }
    // Character references replaced; in an attribute, literal line breaks and tabs read as blanks.
    static bool decode(const char *from, const char *to, bool attribute, QString &out)
    {
        // Text with nothing to replace is converted in one step; only the rest goes through the
        // byte-by-byte copy below.
        const char *plain = from;
        while (plain != to && *plain != '&' && *plain != '\r' && !(attribute && (*plain == '\n' || *plain == '\t')))
            ++plain;
        if (plain == to) {
            out = QString::fromUtf8(from, to - from);
            return true;
        }
        QByteArray bytes;
        bytes.reserve(to - from);
        for (const char *c = from; c != to; ++c) {
            if (*c == '&') {
                const char *semicolon = static_cast<const char *>(std::memchr(c, ';', size_t(to - c)));
                if (!semicolon)
                    return false;
                // The text between the ampersand and the semicolon, without either.
                const QByteArrayView ref(c + 1, semicolon - c - 1);
                if (ref == "amp")
                    bytes += '&';
                else if (ref == "lt")
                    bytes += '<';
                else if (ref == "gt")
                    bytes += '>';
                else if (ref == "quot")
                    bytes += '"';
                else if (ref == "apos")
                    bytes += '\'';
                else if (ref.size() > 1 && ref.at(0) == '#') {
                    bool ok = false;
                    const bool hex = ref.at(1) == 'x';
                    // The references #65 and #x41 both give 65, the letter A. Zero, codes above
                    // 0x10FFFF and the surrogates from 0xD800 to 0xDFFF stand for no character and
                    // are refused.
                    const uint code = ref.sliced(hex ? 2 : 1).toByteArray().toUInt(&ok, hex ? 16 : 10);
                    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                        return false;
                    const char32_t u = code;
                    // Added as UTF-8 like the bytes around it, so that the buffer can be converted
                    // as a whole at the end.
                    bytes += QString::fromUcs4(&u, 1).toUtf8();
                } else {
                    return false;
                }
                // Goes to the semicolon; the loop's own step then moves past it.
                c = semicolon;
            } else if (*c == '\r') {
                // A carriage return with a line feed after it counts as one line break, so the
                // line feed is skipped.
                if (c + 1 != to && c[1] == '\n')
                    ++c;
                bytes += attribute ? ' ' : '\n';
            } else if (attribute && (*c == '\n' || *c == '\t')) {
                bytes += ' ';
            } else {
                bytes += *c;
            }
        }
        out = QString::fromUtf8(bytes);
        return true;
    }

    const char *m_at;
    const char *m_end;
    QByteArrayView m_name;
    const char *m_textStart = nullptr;
    const char *m_textEnd = nullptr;
    bool m_cdata = false;
    // Names and raw values of the latest start tag. The references are still in the values and are
    // replaced by attribute().
    std::vector<std::pair<QByteArrayView, QByteArrayView>> m_attributes;
    // Names of the elements still open, the innermost last.
    std::vector<QByteArrayView> m_open;
    bool m_rootSeen = false;
    bool m_closeEmpty = false;
};

} // namespace

// Reads the whole report before it touches table, so a malformed report returns false and leaves
// table as it was. An entry already there under the same path is replaced.
bool Plimsy::parseSvnStatusOutput(FolderStatus &table, const QByteArray &xml)
{
    ReportReader reader(xml);
    std::vector<XmlEntry> entries;
    // Points into entries, so the next emplace_back() may invalidate it. Each entry element sets
    // it anew, and the end of the element clears it.
    XmlEntry *entry = nullptr;
    // These two tell which status element is open. A lock token can occur in either and is stored
    // accordingly, while the commit revision is taken from the working copy's side only.
    bool inWcStatus = false;
    bool inReposStatus = false;
    QString against; // the repository's revision the status was asked against
    for (;;) {
        const ReportReader::Token token = reader.next();
        if (token == ReportReader::Error)
            return false;
        if (token == ReportReader::EndOfDocument)
            break;
        if (token == ReportReader::StartElement) {
            const QByteArrayView name = reader.name();
            if (name == "entry") {
                entries.emplace_back();
                entry = &entries.back();
                entry->path = reader.attribute("path");
            } else if (entry && name == "wc-status") {
                inWcStatus = true;
                entry->item = reader.attribute("item");
                entry->props = reader.attribute("props");
                entry->revision = reader.attribute("revision");
                entry->wcLocked = reader.attribute("wc-locked") == QLatin1String("true");
                entry->copied = reader.attribute("copied") == QLatin1String("true");
                entry->switched = reader.attribute("switched") == QLatin1String("true");
                entry->treeConflicted = reader.attribute("tree-conflicted") == QLatin1String("true");
            } else if (name == "against") {
                against = reader.attribute("revision");
            } else if (entry && name == "repos-status") {
                inReposStatus = true;
                entry->reposItem = reader.attribute("item");
            } else if (entry && inWcStatus && name == "commit") {
                entry->commitRevision = reader.attribute("revision");
            } else if (entry && name == "token") {
                // the element's text; an element inside it is an error
                QString text;
                // This loop also consumes the end of the token element, so the outer loop does not
                // see it. The text can arrive in several pieces, for example when a comment or a
                // CDATA section interrupts it.
                ReportReader::Token t;
                while ((t = reader.next()) == ReportReader::Characters) {
                    QString piece;
                    if (!reader.text(piece))
                        return false;
                    text += piece;
                }
                if (t != ReportReader::EndElement)
                    return false;
                if (inWcStatus)
                    entry->wcLockToken = text;
                else if (inReposStatus)
                    entry->reposLockToken = text;
            }
        } else if (token == ReportReader::EndElement) {
            const QByteArrayView name = reader.name();
            if (name == "wc-status")
                inWcStatus = false;
            else if (name == "repos-status")
                inReposStatus = false;
            else if (name == "entry")
                entry = nullptr;
        }
    }
    // Needs a pass of its own: the revision in against may come after the entries it applies to.
    for (const XmlEntry &e : entries) {
        // The folder itself appears with the path . or an empty one and is left out, as the table
        // is for the files and folders in it. Leaving out unversioned files makes a lookup find
        // nothing for them, which getStatus() relies on.
        if (e.item == QLatin1String("unversioned") || e.path.isEmpty() || e.path == QLatin1String("."))
            continue;
        FileStatus status = statusOf(e);
        // A file the repository holds newer: its newest version is the one compared against,
        // so that differences and merges take that one, not the one last changed here.
        if (status.old && !against.isEmpty())
            status.repositoryRevision = against;
        table[e.path] = std::move(status);
    }
    return true;
}

// Runs one client command in folder. output receives the raw bytes and outputLines the separate
// lines; either may be null, and both are filled even if the command fails. On failure the
// command's name becomes the error title and the client's error lines become the text.
bool Plimsy::runSvn(const QString &command, const QStringList &options, const QString &folder, const QStringList &operands,
                    QByteArray *output, QStringList *outputLines)
{
    QStringList arguments{m_executable, command};
    arguments += options;
    ClientOptions run;
    run.workingFolder = folder;
    run.splitOutput = outputLines != nullptr;
    // add works on the working copy alone, so it gets no options for logging in.
    if (command != QLatin1String("add")) {
        arguments << QStringLiteral("--no-auth-cache") << QStringLiteral("--non-interactive");
        if (!m_userName.isEmpty()) {
            // The password goes through standard input, never on the command line.
            arguments << QStringLiteral("--username") << m_userName << QStringLiteral("--password-from-stdin");
            // The newline ends the line that the client reads as the password.
            run.input = m_password.toUtf8() + '\n';
        }
    }
    QStringList paths;
    for (const QString &operand : operands)
        paths << svnPathArgument(operand);
    appendOperands(arguments, paths);
    const ClientRun result = runClient(arguments, run);
    if (output)
        *output = result.output;
    if (outputLines)
        *outputLines = result.outputLines;
    // Error output counts as a failure even with exit code 0, because the client may report
    // trouble with a single file as a mere warning.
    if (result.exitCode == 0 && result.errorLines.isEmpty())
        return true;
    m_lastErrorTitle = command;
    m_lastErrorText = result.errorLines.join(QLatin1Char('\n'));
    return false;
}

bool Plimsy::runSvnInLocalRoot(const QString &command, const QStringList &options, const QStringList &file,
                               QByteArray *output)
{
    // Runs inside the local root, so the file can be passed as a relative path.
    return runSvn(command, options, m_localRootPath, {joinedPath(file)}, output);
}

QString Plimsy::localFile(const QStringList &file) const { return m_localRootPath + QLatin1Char('/') + joinedPath(file); }

// The client keeps its administrative folder at the working copy's root only: it is looked for
// from the folder upwards.
bool Plimsy::inWorkingCopy(const QString &folder) const
{
    // An empty path would make QDir stand for the program's current folder, and the search would
    // start there.
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return false;
    // With an absolute path, cdUp() can climb to the root of the file system, where it returns
    // false and ends the loop. The folder itself is examined before its parents.
    dir.makeAbsolute();
    do {
        if (QFileInfo(dir.filePath(QStringLiteral(".svn"))).isDir())
            return true;
    } while (dir.cdUp());
    return false;
}

// A folder of the working copy that the client knows (not merely one lying inside it).
bool Plimsy::isVersionedFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir() || !inWorkingCopy(folder))
        return false;
    // A folder with its own .svn is the root of a working copy, which saves a run of the client.
    if (QFileInfo(folder + QStringLiteral("/.svn")).isDir())
        return true;
    // An unknown folder is a normal answer here. The error that the info command leaves is
    // therefore replaced by the earlier one, so that getLastError() does not report a mere
    // question as a failure.
    const QString title = m_lastErrorTitle, text = m_lastErrorText;
    const bool known = runSvn(QStringLiteral("info"), {}, QString(), {folder});
    m_lastErrorTitle = title;
    m_lastErrorText = text;
    return known;
}

// Returns false for a key it does not know. Lock support is on only for the exact text Yes.
bool Plimsy::setProperty(const QString &key, const QString &value)
{
    if (key == ExecutableKey)
        m_executable = value;
    else if (key == RepositoryURLKey)
        m_repositoryURL = value;
    else if (key == LockSupportedKey)
        m_lockSupported = value == QLatin1String("Yes");
    else
        return false;
    return true;
}

bool Plimsy::getDatabases(QStringList &databases)
{
    // the repository of the working copy last found comes first: that is where its files come from
    if (!m_workingCopyRepositoryURL.isEmpty() && m_workingCopyRepositoryURL != m_repositoryURL)
        databases.append(m_workingCopyRepositoryURL);
    databases.append(m_repositoryURL);
    return true;
}

bool Plimsy::login(const QString &user, const QString &password, const QString &database)
{
    // Stored before the command below is run, because runSvn() takes the user name and password
    // from these members.
    m_userName = user;
    m_password = password;
    // A text that would read as an option is refused before the client is started.
    if (looksLikeOption(database)) {
        m_lastErrorTitle = QStringLiteral("info");
        m_lastErrorText = refusedOperandText(database);
        return false;
    }
    // The info command tests the URL and the credentials together. The URL is kept even if that
    // test fails.
    m_repositoryURL = database;
    return runSvn(QStringLiteral("info"), {}, QString(), {m_repositoryURL});
}

bool Plimsy::logout() { return clearStatusCache(); }

bool Plimsy::setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot)
{
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    m_localRootPath = localPathOf(localRoot);
    // Builds on m_repositoryURL, which login() or setProperty() must have set before. The
    // repository root {"trunk", "app"} adds /trunk/app to it.
    m_workingCopyURL = urlJoin(m_repositoryURL, repositoryRoot);
    // a plain folder inside another working copy is no working copy of its own: it is fetched
    if (isVersionedFolder(m_localRootPath))
        return true;
    // Without components there is neither a parent folder to run in nor a name to check out to.
    if (localRoot.isEmpty())
        return false;
    // The URL and the folder may come from a solution's session: neither may pass for an option.
    for (const QString &operand : {m_workingCopyURL, localRoot.last()}) {
        if (looksLikeOption(operand)) {
            m_lastErrorTitle = QStringLiteral("checkout");
            m_lastErrorText = refusedOperandText(operand);
            return false;
        }
    }
    // The option -N fetches the folder with its files but without subfolders; getLatest() and
    // add() bring those in when they are needed. The client runs in the parent folder and creates
    // the last component there.
    return runSvn(QStringLiteral("checkout"), {QStringLiteral("-N")}, parentPathOf(localRoot),
                  {m_workingCopyURL, localRoot.last()});
}

bool Plimsy::findRootMappings(const QStringList &localFolder)
{
    // The local root is taken over before the folder is examined, so it has changed even when the
    // result is false.
    m_localRootPath = localPathOf(localFolder);
    m_localRoot = localFolder;
    m_workingCopyRepositoryURL.clear();
    if (!inWorkingCopy(m_localRootPath))
        return false;
    QStringList lines;
    if (!runSvn(QStringLiteral("info"), {}, QString(), {m_localRootPath}, nullptr, &lines))
        return false;
    QString url, rootURL;
    // The line must begin with the label, so Relative URL: is not mistaken for URL:. The numbers 5
    // and 17 are the lengths of the two labels with their blank.
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("URL: ")))
            url = line.mid(5);
        else if (line.startsWith(QLatin1String("Repository Root: ")))
            rootURL = line.mid(17);
    }
    if (!rootURL.isEmpty() && url.startsWith(rootURL)) {
        m_workingCopyRepositoryURL = rootURL;
        m_workingCopyURL = url.mid(rootURL.size());
        // The part below the repository's root is decoded and split: /trunk/my%20app becomes
        // {"trunk", "my app"}.
        m_repositoryRoot = QUrl::fromPercentEncoding(m_workingCopyURL.toUtf8()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    return true;
}

bool Plimsy::getRootMappings(QStringList &localRoot, QStringList &repositoryRoot)
{
    localRoot = m_localRoot;
    repositoryRoot = m_repositoryRoot;
    return true;
}

bool Plimsy::isCheckOutSupported() { return m_lockSupported; }

bool Plimsy::clearStatusCache()
{
    m_statusCache.clear();
    return true;
}

// Adds to table the status of what lies directly in folder, or of one file when name is given.
// --verbose makes unchanged files appear, which would otherwise look uncontrolled, and
// --show-updates asks the repository for locks and newer versions. The client runs inside folder,
// so the reported paths are the bare names that lookups use as keys.
bool Plimsy::folderStatus(const QString &folder, const QString &name, FolderStatus &table)
{
    QByteArray xml;
    if (!runSvn(QStringLiteral("status"),
                {QStringLiteral("--xml"), QStringLiteral("--depth"), name.isEmpty() ? QStringLiteral("immediates") : QStringLiteral("empty"),
                 QStringLiteral("--show-updates"), QStringLiteral("--verbose")},
                folder, {name}, &xml))
        return false;
    if (!parseSvnStatusOutput(table, xml)) {
        m_lastErrorTitle = QStringLiteral("status");
        // The client itself reported no error here, so the unreadable report serves as the error
        // text.
        m_lastErrorText = QString::fromUtf8(xml);
        return false;
    }
    return true;
}

// Takes the file's status from the cache and loads its whole folder at the first request, so the
// other files of that folder need no further run. The pointer leads into m_statusCache and must
// not be used after the entry is refreshed or the cache cleared. Null covers an unversioned file,
// a folder outside a working copy and a failed run.
const FileStatus *Plimsy::lookUpSvnStatus(const QStringList &file)
{
    const QString folder = folderPathOf(m_localRootPath, file);
    auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end()) {
        if (!inWorkingCopy(folder)) {
            // The empty optional remembers that the folder lies in no working copy, which saves
            // the search next time. A failed status run below is not remembered, so the next call
            // tries again.
            found = m_statusCache.emplace(folder, std::nullopt).first;
        } else {
            FolderStatus table;
            if (!folderStatus(folder, QString(), table))
                return nullptr;
            found = m_statusCache.emplace(folder, std::move(table)).first;
        }
    }
    if (!found->second || file.isEmpty())
        return nullptr;
    const auto entry = found->second->find(file.last());
    return entry == found->second->end() ? nullptr : &entry->second;
}

bool Plimsy::getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &modified, bool &old,
                       QString &statusText, QString &localVersion, QString &repositoryVersion)
{
    controlled = false;
    if (const FileStatus *status = lookUpSvnStatus(relativePath)) {
        controlled = true;
        checkedOut = status->editedHere;
        modified = status->modified;
        old = status->old;
        statusText = status->statusText;
        localVersion = status->workingRevision;
        repositoryVersion = status->repositoryRevision;
        return true;
    }
    // The lookup gave nothing, so the repository is asked directly. A file that exists there is
    // reported as controlled, modified and old, with the text missing. If the repository does not
    // have it either, the result is false and controlled stays false.
    if (!runSvn(QStringLiteral("info"), {}, QString(), {urlJoin(m_workingCopyURL, relativePath)}))
        return false;
    controlled = true;
    modified = true;
    old = true;
    checkedOut = false;
    statusText = QStringLiteral("missing");
    localVersion = QStringLiteral("fixme");
    return true;
}

// Sees to the parent folders first, from the outermost inwards, because the client adds a file
// only inside a versioned folder. For {"src", "ui", "a.cpp"} it handles src, then src/ui, then the
// file. Folders committed before a later failure stay in the repository.
bool Plimsy::add(const QStringList &relativePath, const QString &comment)
{
    QString folder = m_localRootPath;
    QString url = m_workingCopyURL;
    for (qsizetype i = 0; i + 1 < relativePath.size(); ++i) {
        const QString &component = relativePath.at(i);
        url += QLatin1Char('/') + component;
        const QString subFolder = folder + QLatin1Char('/') + component;
        if (!isVersionedFolder(subFolder)) {
            bool done;
            if (runSvn(QStringLiteral("info"), {}, QString(), {url})) {
                // in the repository already: fetch it with its own files
                done = runSvn(QStringLiteral("update"), {QStringLiteral("--set-depth"), QStringLiteral("files")}, folder,
                              {component});
            } else {
                // Depth empty takes the folder alone, so other files lying in it are neither added
                // nor committed. The folder is committed at once because the file's own commit
                // needs its parent in the repository.
                done = runSvn(QStringLiteral("add"), {QStringLiteral("--depth"), QStringLiteral("empty"), QStringLiteral("--quiet")},
                              folder, {component}) &&
                       runSvn(QStringLiteral("commit"), {QStringLiteral("--depth"), QStringLiteral("empty"),
                                                         QStringLiteral("--message"), comment},
                              folder, {component});
            }
            if (!done)
                return false;
            // What is cached for this folder dates from before it was versioned; without this the
            // next lookup would still answer from that.
            m_statusCache.erase(subFolder);
        }
        folder = subFolder;
    }
    const QString name = relativePath.isEmpty() ? QString() : relativePath.last();
    if (!runSvn(QStringLiteral("add"), {QStringLiteral("--depth"), QStringLiteral("empty"), QStringLiteral("--quiet")},
                folder, {name}) ||
        !runSvn(QStringLiteral("commit"), {QStringLiteral("--message"), comment}, folder, {name}))
        return false;
    return refreshStatus(relativePath);
}

// Reads one file's status again and puts it into the folder's cached table. A folder that is not
// cached needs nothing, since the next lookup loads it whole. The result is true even when the
// client fails, and the old entry then stays.
bool Plimsy::refreshStatus(const QStringList &relativePath)
{
    const QString folder = folderPathOf(m_localRootPath, relativePath);
    const auto found = m_statusCache.find(folder);
    if (found == m_statusCache.end() || relativePath.isEmpty())
        return true;
    FolderStatus table;
    if (folderStatus(folder, relativePath.last(), table)) {
        if (!found->second)
            found->second = FolderStatus();
        // a file the client no longer reports (deleted, unversioned) leaves the table
        found->second->erase(relativePath.last());
        for (auto &entry : table)
            (*found->second)[entry.first] = entry.second;
    }
    return true;
}

bool Plimsy::getLatest(const QStringList &relativePath, bool leaveLocalChanges)
{
    QString folder = m_localRootPath;
    for (qsizetype i = 0; i + 1 < relativePath.size(); ++i) {
        const QString subFolder = folder + QLatin1Char('/') + relativePath.at(i);
        if (!isVersionedFolder(subFolder)) {
            // Depth files brings the folder with its files but not its subfolders. The next turn
            // of the loop fetches the next level, whose parent is versioned by then.
            if (!runSvn(QStringLiteral("update"), {QStringLiteral("--set-depth"), QStringLiteral("files")}, folder,
                        {relativePath.at(i)}))
                return false;
            m_statusCache.erase(subFolder);
        }
        folder = subFolder;
    }
    // An update merges the repository's changes into an edited file but restores one that is
    // absent. Moving the local file away therefore yields the repository's text, while
    // leaveLocalChanges keeps the file in place for a merge.
    std::optional<SetAsideFile> local;
    if (!leaveLocalChanges) {
        local.emplace(localFile(relativePath));
        if (!local->ok()) {
            m_lastErrorTitle = QStringLiteral("update");
            m_lastErrorText = QStringLiteral("Cannot move %1 out of the way.").arg(localFile(relativePath));
            return false;
        }
    }
    if (!runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
        return false;
    // The client skips a file the repository does not hold and still succeeds: the user's file
    // then comes back, and the skip is a failure.
    if (!QFileInfo::exists(localFile(relativePath))) {
        m_lastErrorTitle = QStringLiteral("update");
        m_lastErrorText = QStringLiteral("%1 is not in the repository.").arg(joinedPath(relativePath));
        return false;
    }
    // Only now, with the new file known to be there, is the user's old text given up.
    if (local)
        local->discard();
    return refreshStatus(relativePath);
}

// Fetches one revision through the client's cat command, which leaves the working file alone. In
// here localFile is the parameter, the file to write, and hides the method of the same name.
bool Plimsy::getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile)
{
    QByteArray bytes;
    if (!runSvnInLocalRoot(QStringLiteral("cat"), {QStringLiteral("--revision"), revision}, relativePath, &bytes))
        return false;
    if (!writeFileAtomically(localFile, bytes)) {
        m_lastErrorTitle = QStringLiteral("cat");
        m_lastErrorText = QStringLiteral("Cannot write %1.").arg(localFile);
        return false;
    }
    return true;
}

// Checking out means taking the repository's lock on the file, with comment as the lock's message.
bool Plimsy::checkOut(const QStringList &relativePath, const QString &comment, bool replaceLocalCopy)
{
    const FileStatus *status = lookUpSvnStatus(relativePath);
    // Only an edited file needs its text replaced. This comes before the lock, so a failed update
    // leaves no lock behind. The update also brings the file up to date, and the client refuses to
    // lock an outdated one.
    if (status && status->modified && replaceLocalCopy) {
        SetAsideFile local(localFile(relativePath));
        if (!local.ok() || !runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
            return false;
        local.discard();
    }
    if (!runSvnInLocalRoot(QStringLiteral("lock"), {QStringLiteral("-m"), comment}, relativePath))
        return false;
    QFile file(localFile(relativePath));
    // Adds the owner's write permission to those already set, so that the locked file can be
    // edited.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return refreshStatus(relativePath);
}

bool Plimsy::undoCheckOut(const QStringList &relativePath, bool replaceLocalCopy)
{
    // The client unlocks a file that is there (it sets the file's permissions back); only then is
    // the local text set aside for the repository's.
    if (!runSvnInLocalRoot(QStringLiteral("unlock"), {}, relativePath))
        return false;
    if (replaceLocalCopy) {
        SetAsideFile local(localFile(relativePath));
        if (!local.ok() || !runSvnInLocalRoot(QStringLiteral("update"), {}, relativePath))
            return false;
        local.discard();
    }
    return refreshStatus(relativePath);
}

// By default the client's commit also releases the lock on the file, so the refreshed status no
// longer shows it as edited here.
bool Plimsy::checkIn(const QStringList &relativePath, const QString &comment)
{
    if (!runSvnInLocalRoot(QStringLiteral("commit"), {QStringLiteral("-m"), comment}, relativePath))
        return false;
    return refreshStatus(relativePath);
}

bool Plimsy::markMerged(const QStringList &, const QString &) { return false; }

// Leaves the name as the caller passed it.
bool Plimsy::getRootName(QString &) { return true; }

bool Plimsy::refreshDirectory(const QStringList &) { return true; }

// folder is counted from the repository's URL, not from the mapped root. The client prints one
// name on each line and ends a folder's name with a slash, by which the two callers tell folders
// from files.
bool Plimsy::list(const QStringList &folder, QStringList &lines)
{
    return runSvn(QStringLiteral("list"), {}, QString(), {urlJoin(m_repositoryURL, folder)}, nullptr, &lines);
}

bool Plimsy::listDirectories(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!list(folder, lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        // The line src/ gives src, and a line without a slash is a file and is skipped. Names are
        // appended to what the list already holds.
        const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            names.append(line.left(slash));
    }
    return true;
}

bool Plimsy::listFiles(const QStringList &folder, QStringList &names)
{
    QStringList lines;
    if (!list(folder, lines))
        return false;
    for (const QString &line : std::as_const(lines)) {
        if (!line.isEmpty() && !line.contains(QLatin1Char('/')))
            names.append(line);
    }
    return true;
}

bool Plimsy::createDirectory(const QStringList &parentFolder, const QString &name)
{
    // mkdir on a URL commits at once without a working copy, which is why it needs a message.
    return runSvn(QStringLiteral("mkdir"), {QStringLiteral("--message"), GeneratedMessage}, QString(),
                  {urlJoin(m_repositoryURL, parentFolder) + QLatin1Char('/') + name});
}

QString Plimsy::getLastError(QString &title)
{
    // Title and text stay from the latest recorded failure; a success in between does not clear
    // them.
    title = m_lastErrorTitle;
    return m_lastErrorText;
}
