#include "tools/drossel/Drossel.h"

#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "foundation/XMLDocument.h"
#include "tools/common/ErrorReporter.h"
#include "tools/common/ToolMessages.h"
#include "tools/drossel/ContentsTree.h"
#include "tools/drossel/Replay.h"
#include "tools/drossel/RunFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

struct HelpRequested
{
};

// Progress lines are many (one a page even when nothing changes): they are collected and written
// in large pieces, and always before a warning and at the end, so the order stays.
QByteArray &progressBuffer()
{
    static QByteArray buffer;
    return buffer;
}

QByteArray &programWord()
{
    static QByteArray word;
    return word;
}

// Everything the run wrote to the standard error stream, for its replay record.
QByteArray &transcript()
{
    static QByteArray text;
    return text;
}

void flushProgress()
{
    QByteArray &buffer = progressBuffer();
    if (!buffer.isEmpty()) {
        transcript() += buffer;
        std::fwrite(buffer.constData(), 1, size_t(buffer.size()), stderr);
        std::fflush(stderr);
        buffer.truncate(0);   // keeps its room for the next lines
    }
}

constexpr qsizetype progressRoom = 64 * 1024;

// One line: the program's name, the words and the text.
void progress(const char *words, const QString &text)
{
    QByteArray &buffer = progressBuffer();
    if (buffer.capacity() < progressRoom + 4096)
        buffer.reserve(progressRoom + 4096);
    buffer += programWord();
    buffer += ": ";
    buffer += words;
    buffer += text.toUtf8();   // the local 8-bit encoding on Unix
    buffer += '\n';
    if (buffer.size() > progressRoom)
        flushProgress();
}

void progress(const QString &text)
{
    progress("", text);
}

void progress(const char *words, QByteArrayView utf8)
{
    QByteArray &buffer = progressBuffer();
    if (buffer.capacity() < progressRoom + 4096)
        buffer.reserve(progressRoom + 4096);
    buffer += programWord();
    buffer += ": ";
    buffer += words;
    buffer += utf8;
    buffer += '\n';
    if (buffer.size() > progressRoom)
        flushProgress();
}

// A decimal number of the run state; 0 for anything else.
int64_t stateNumber(QByteArrayView text)
{
    int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

QtMessageHandler &toolkitHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Every toolkit message (warnings of the page reader included) joins the progress lines in order;
// a fatal one is written at once, after them.
void flushThenReport(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        progress(text);
        return;
    }
    flushProgress();
    if (QtMessageHandler handler = toolkitHandler())
        handler(type, context, text);
}

// The scheme of a url as the toolkit's url class reads it; none without a ":".
QString urlScheme(const QString &url)
{
    return url.contains(QLatin1Char(':')) ? QUrl(url).scheme() : QString();
}

void warning(const QString &text)
{
    qWarning("%s", qPrintable(text));
}

void setAttributeText(XMLElement *e, const char *name, const QString &value)
{
    e->setAttribute(name, poolStringCopy(value.toUtf8().constData()));
}

// A name below the root as the lists hold it ("/" + path), or null when it would leave the root.
QString checkedRootName(const QString &name, const QString &what)
{
    // The common case, "/" and a plain path below the root, as it is.
    auto plain = [](const QString &n) {
        if (n.size() < 2 || n[0] != u'/' || n[1] == u'/' || (n.size() > 2 && n[2] == u':'))
            return false;
        const char16_t *c = reinterpret_cast<const char16_t *>(n.constData());
        for (qsizetype i = 1; i < n.size(); ++i)
            if (c[i] == u'\\' || (c[i] == u'.' && c[i - 1] == u'.'))
                return false;
        return true;
    };
    if (plain(name))
        return name;
    QString rel = name;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (!staysBelowRoot(rel)) {
        warning(QStringLiteral("warning: %1 %2 leaves the documentation folder and is ignored").arg(what, name));
        return QString();
    }
    return QLatin1Char('/') + rel;
}

// The folder part of a path as written: before its last "/", "." without one.
QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

const char *const usageLines[] = {
    "Usage: drossel [contents_file] [output_directory] [input_directory] [template_file]",
    "Options:",
    "  -t 'file'             Use a template file",
    "  -bc 'file'            Create an binary contents file",
    "  -hc 'file'            Create an HTML contents file",
    "  -hct 'file'           Use template file to generate HTML contents file",
    "  -hctarg 'target'      Specify target attribute for anchors when generating HTML contents file",
    "  -ph 'file'            Process an additional html file including dependent files",
    "  -cp 'file'            Copy an additional file",
    "  -cph 'file'           Copy an additional html file including dependent files",
    "  -define 'var'='value' Set an XMLPP definition.",
    "  -nocp                 Don't process any of the files listed in the contents file.",
    "  -buildall             Build all files.",
};

} // namespace

QString rootPrefix(const QString &name)
{
    QString key = QDir::cleanPath(name);
    if (key.startsWith(QLatin1String("./")))
        key.remove(0, 2);
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    QString prefix;
    for (QChar c : key)
        if (c == QLatin1Char('/'))
            prefix += QLatin1String("../");
    return prefix.isEmpty() ? QStringLiteral("./") : prefix;
}

void cleanLinkPath(QString &text)
{
    int p = 0;
    for (;;) {
        const int i = text.indexOf(QLatin1Char('.'), p);
        if (i < 0)
            break;
        if (i == 0 || text[i - 1] != QLatin1Char('/')) {
            p = i + 1;
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('.') &&
                   (i + 2 == text.size() || text[i + 2] == QLatin1Char('/'))) {
            const int j = i - 3 >= 0 ? text.lastIndexOf(QLatin1Char('/'), i - 3) : -1;
            if (j >= 0) {
                text.remove(j, i + 2 - j);
                p = j;
            } else {
                p = i + 1;
            }
        } else if (i + 1 == text.size() || text[i + 1] == QLatin1Char('/')) {
            text.remove(i - 1, 2);
            p = i - 1;
        } else {
            p = i + 1;
        }
    }
    int d;
    while ((d = text.indexOf(QLatin1String("//"))) >= 0)
        text.remove(d, 1);
}

void addUniqueName(QStringList &list, const QString &name)
{
    const QString key = name.section(QLatin1Char('#'), 0, 0);
    if (!list.contains(key))
        list << key;
}

void escapeEntities(QString &text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    text.replace(QChar(0xB7), QLatin1String("&middot;"));
}

QByteArray latin1WithReferences(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const QList<uint> codes = text.toUcs4();
    for (uint c : codes) {
        if (c <= 255)
            out += char(c);
        else
            out += "&#" + QByteArray::number(c) + ';';
    }
    return out;
}

void filterDoxygenPage(XMLNode *node)
{
    while (node) {
        XMLNode *next = node->nextSibling;
        XMLElement *parent = toXMLElement(node->parent);
        XMLElement *e = toXMLElement(node);
        // The reader keeps empty text between elements: it is no text to wrap.
        const bool text = !e && node->nodeKind() != XMLNode::Kind::Comment && node->name() && *node->name();
        if (text && parent && std::strcmp(parent->name(), "body") == 0) {
            auto *p = new XMLElement(poolStringCopy("p"));
            p->parent = parent;
            p->nextSibling = node->nextSibling;
            if (parent->firstChild == node) {
                parent->firstChild = p;
            } else {
                XMLNode *prev = parent->firstChild;
                while (prev->nextSibling != node)
                    prev = prev->nextSibling;
                prev->nextSibling = p;
            }
            node->parent = p;
            node->nextSibling = nullptr;
            p->firstChild = node;
        } else if (e && std::strcmp(e->name(), "div") == 0) {
            const QString cls = attributeText(e, "class");
            XMLNode *gone = nullptr;
            if (cls == QLatin1String("navtab"))
                gone = parent && std::strcmp(parent->name(), "td") == 0 ? parent : node;
            else if (cls == QLatin1String("nav"))
                gone = node;
            if (gone && gone->parent) {
                gone->parent->removeChild(gone);
                if (gone == parent)
                    return;   // the cell went with the rest of its children
                node = next;
                continue;
            }
        }
        if (node->firstChild)
            filterDoxygenPage(node->firstChild);
        node = next;
    }
}

DrosselArgParse::DrosselArgParse()
{
    addArgumentOption("-t", &DrosselArgParse::onTemplate);
    addArgumentOption("-bc", &DrosselArgParse::onBinary);
    addArgumentOption("-hc", &DrosselArgParse::onHtml);
    addArgumentOption("-hct", &DrosselArgParse::onHtmlTemplate);
    addArgumentOption("-hctarg", &DrosselArgParse::onTarget);
    addArgumentOption("-ph", &DrosselArgParse::onPlainPage);
    addArgumentOption("-cp", &DrosselArgParse::onCopy);
    addArgumentOption("-cph", &DrosselArgParse::onCopyPage);
    addArgumentOption("-define", &DrosselArgParse::onDefine);
    addOption("-buildall", &DrosselArgParse::onBuildAll);
    addOption("-nocp", &DrosselArgParse::onNoCopy);
    addOption("-help", &DrosselArgParse::onHelp);
    m_definitions.insert(QStringLiteral("output"), QStringLiteral("html"));
}

DrosselArgParse::~DrosselArgParse() = default;

void DrosselArgParse::argument(const char *text)
{
    m_arguments << QString::fromLocal8Bit(text);
}

void DrosselArgParse::onDefine(const char *, const char *a)
{
    const QString text = QString::fromLocal8Bit(a);
    const int eq = text.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? text : text.left(eq);
    if (name.isEmpty())
        throw HException("format for option should be \"-define VAR=VALUE\"");
    m_definitions.insert(name, eq < 0 ? QString() : text.mid(eq + 1));
}

void DrosselArgParse::addName(QStringList &list, const QString &name)
{
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    const QString key = hash < 0 ? name : name.left(hash);
    QSet<QString> &seen = m_seen[&list];
    const qsizetype before = seen.size();
    seen.insert(key);
    if (seen.size() != before)
        list << key;
}

void DrosselArgParse::onHelp(const char *, const char *)
{
    throw HelpRequested();
}

int DrosselArgParse::run(int count, const char *const *words)
{
    try {
        parseOptions(count - 1, words + 1);
    } catch (const HelpRequested &) {
        for (const char *line : usageLines)
            std::cerr << line << '\n';
        std::cerr << std::endl;
        return 0;
    }
    if (reporter()->errorCount() != 0)
        return 1;

    const QString contentsFile = m_arguments.value(0, QStringLiteral("contents.xml"));
    state.outputDirectory = m_arguments.size() > 1 ? m_arguments[1] : QStringLiteral("html");
    if (m_arguments.size() > 2)
        state.inputDirectory = m_arguments[2];
    m_inputBytes = state.inputDirectory.toUtf8();
    m_outputBytes = state.outputDirectory.toUtf8();

    noteInput(state.outputDirectory + QStringLiteral("/images"));
    if (QDir().mkdir(state.outputDirectory + QStringLiteral("/images")))
        noteWrite();

    HtmlDocument contents(false);
    contents.symbols = m_definitions;
    contents.symbols.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    contents.symbols.insert(QStringLiteral("platform"), QString::fromLatin1(platformName()));
    const bool loaded = isRegularFile(contentsFile) && contents.load(QFile::encodeName(contentsFile).constData(), "", false);
    for (const QString &included : contents.includedFiles())
        noteInput(included);
    if (!loaded) {
        warning(QStringLiteral("Cannot load contents file %1. %2 at line %3, column %4")
                    .arg(contentsFile,
                         contents.errorText[0] ? QString::fromUtf8(contents.errorText)
                                               : QStringLiteral("cannot open the file"))
                    .arg(contents.errorLine + 1)
                    .arg(0));
        return 1;
    }
    XMLNode *root = contents.root;

    // The contents as written out; the same text keys the word index.
    const std::string contentsText = contents.toText(1);
    if (!m_noCopy) {
        const QString copy = state.outputDirectory + QStringLiteral("/contents.xml");
        if (!writeUnchangedOrNew(copy, QByteArray(contentsText.data(), qsizetype(contentsText.size())))) {
            warning(QStringLiteral("Cannot write xml file: ") + copy);
            return 1;
        }
    }
    readRunState();
    if (!m_binaryContents.isNull()) {
        state.contentsKey = contentsKey(root, contentsText) + m_binaryContents.toUtf8();
        // The word index is built again only when the contents or one of their pages changed.
        if (state.buildAll || state.contentsKey != state.previousContentsKey || !isRegularFile(m_binaryContents)) {
            ContentsTree tree(state.inputDirectory, &m_sources);
            tree.build(root);
            if (!m_binaryContents.isEmpty())
                tree.writeBinary(m_binaryContents);
        }
    }
    if (!m_htmlContents.isNull())
        writeHtmlContents(root);
    if (!m_noCopy)
        walkContents(root);
    for (const QString &page : m_copiedPages)
        processPage(page, nullptr);
    if (!m_pageTemplateFile.isEmpty())
        state.pageTemplate.useTemplate(m_pageTemplateFile);
    for (const QString &page : QStringList(state.plainPages))
        processPage(page, nullptr);
    for (const QString &page : QStringList(state.doxygenPages))
        processPage(page, filterDoxygenPage);
    copyImages();
    for (const QString &name : QStringList(state.copiedFiles))
        copyTreeFile(name);
    if (!m_noCopy)
        reportOrphans();
    writeRunState();
    flushProgress();
    writeReplay(count, words);
    return 0;
}

void DrosselArgParse::writeReplay(int count, const char *const *words)
{
    const QString path = state.outputDirectory + QLatin1Char('/') + QString::fromUtf8(replayFileName);
    // Only a run that changed nothing shows what the next one with the same inputs does; a forced
    // rebuild never repeats itself.
    if (anythingWritten() || state.buildAll) {
        QFile::remove(path);
        return;
    }
    ReplayRecord record;
    record.folder = workingFolder();
    for (int i = 0; i < count; ++i)
        record.arguments.emplace_back(words[i]);
    record.environment = runEnvironment();
    for (const std::string &input : notedInputs())
        record.files.emplace_back(input, fileSignature(input.c_str()));
    record.transcript = transcript().toStdString();
    if (record.folder.empty())
        return;
    const std::string text = encodeReplay(record);
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    if (readRunFile(path, bytes.size()) != bytes)
        writeRunFile(path, bytes);
}

QByteArray DrosselArgParse::contentsKey(XMLNode *root, const std::string &contentsText)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(QByteArrayView(contentsText.data(), qsizetype(contentsText.size())));
    // Every page's name and time, in contents order, hashed a piece at a time.
    std::string times;
    times.reserve(16 * 1024);
    QByteArray path = m_inputBytes + '/';
    hashTimes(root, path, path.size(), times, hash);
    hash.addData(QByteArrayView(times.data(), qsizetype(times.size())));
    return hash.result().toHex();
}

void DrosselArgParse::hashTimes(XMLNode *node, QByteArray &path, qsizetype folderLength, std::string &times,
                                QCryptographicHash &hash)
{
    for (; node; node = node->nextSibling) {
        const XMLElement *e = toXMLElement(node);
        const char *url = e ? e->attribute("url") : nullptr;
        if (url && *url) {
            const size_t length = std::strlen(url);
            path.truncate(folderLength);
            path.append(url, qsizetype(length));
            char number[24];
            const auto end = std::to_chars(number, number + sizeof number, m_sources.time(QByteArrayView(path))).ptr;
            times.append(url, length);
            times += '\t';
            times.append(number, size_t(end - number));
            times += '\n';
            if (times.size() > 15 * 1024) {
                hash.addData(QByteArrayView(times.data(), qsizetype(times.size())));
                times.clear();
            }
        }
        if (node->firstChild)
            hashTimes(node->firstChild, path, folderLength, times, hash);
    }
}

// The run state lives in the output folder, one record a line: "contents" and its key, or "page",
// the page's key and times followed by "image", "copy" and "link" lines of its names. The records are
// only looked at where they are found; their names are read when a page takes its record over.
void DrosselArgParse::readRunState()
{
    m_previousStateText = readRunFile(state.outputDirectory + QStringLiteral("/.drossel-state"), 64 * 1024 * 1024);
    const QByteArrayView text(m_previousStateText);
    m_previousPages.reserve(size_t(text.size() / 64));
    PreviousPage *record = nullptr;
    qsizetype namesStart = 0;   // of the record's name lines
    QByteArrayView f[6];
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = std::min(end + 1, text.size());
        int fields = 0;
        for (qsizetype from = 0; fields < 6;) {
            const qsizetype tab = line.indexOf('\t', from);
            f[fields++] = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
            if (tab < 0)
                break;
            from = tab + 1;
        }
        if (fields == 2 && f[0] == "contents") {
            state.previousContentsKey = f[1].toByteArray();
            record = nullptr;
        } else if (fields == 5 && f[0] == "page") {
            record = &m_previousPages.emplace_back();
            record->key = f[1];
            record->source = stateNumber(f[2]);
            record->pageTemplate = stateNumber(f[3]);
            record->destination = stateNumber(f[4]);
            namesStart = start;
        } else if (record) {
            // Name lines belong to the page before them.
            record->names = text.sliced(namesStart, start - namesStart);
        }
    }
    auto byKey = [](const PreviousPage &a, const PreviousPage &b) { return a.key < b.key; };
    if (!std::is_sorted(m_previousPages.begin(), m_previousPages.end(), byKey))
        std::stable_sort(m_previousPages.begin(), m_previousPages.end(), byKey);
}

DrosselArgParse::PreviousPage *DrosselArgParse::previousPage(QByteArrayView key)
{
    // Pages mostly come in the order of their records: the one after the last found is tried first.
    if (m_nextPrevious < m_previousPages.size() && m_previousPages[m_nextPrevious].key == key)
        return &m_previousPages[m_nextPrevious++];
    const auto it = std::lower_bound(m_previousPages.begin(), m_previousPages.end(), key,
                                     [](const PreviousPage &p, QByteArrayView k) { return p.key < k; });
    if (it == m_previousPages.end() || it->key != key)
        return nullptr;
    m_nextPrevious = size_t(it - m_previousPages.begin()) + 1;
    return &*it;
}

void DrosselArgParse::takeNames(const PreviousPage &previous, DrosselRunState::PageRecord *record)
{
    const QByteArrayView text = previous.names;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0 || line.indexOf('\t', tab + 1) >= 0)
            continue;
        const QByteArrayView kind = line.first(tab);
        QStringList *list = kind == "image" ? &state.imageFiles : kind == "copy" ? &state.copiedFiles
                          : kind == "link"  ? &state.linkedFiles : nullptr;
        if (!list)
            continue;
        const QString name = checkedRootName(QString::fromUtf8(line.sliced(tab + 1)), QStringLiteral("file"));
        if (name.isNull())
            continue;
        if (!record)
            addName(*list, name);
        else if (list == &state.imageFiles)
            record->images << name;
        else if (list == &state.copiedFiles)
            record->copied << name;
        else
            record->linked << name;
    }
}

void DrosselArgParse::writeRunState()
{
    // Nothing changed: every page took its record of before, and the contents are the same.
    if (!m_stateChanged && state.contentsKey == state.previousContentsKey &&
        m_keptPages == qsizetype(m_previousPages.size()) && !m_previousStateText.isEmpty())
        return;
    for (const PreviousPage &p : m_previousPages) {
        if (!p.kept)
            continue;
        const QString key = QString::fromUtf8(p.key);
        if (state.pages.contains(key))
            continue;
        DrosselRunState::PageRecord record;
        record.source = p.source;
        record.pageTemplate = p.pageTemplate;
        record.destination = p.destination;
        takeNames(p, &record);
        state.pages.insert(key, record);
    }
    QByteArray text;
    if (!state.contentsKey.isEmpty())
        text += "contents\t" + state.contentsKey + '\n';
    auto safe = [](const QString &t) { return !t.contains(QLatin1Char('\t')) && !t.contains(QLatin1Char('\n')); };
    QStringList keys = state.pages.keys();
    keys.sort();
    for (const QString &key : keys) {
        const DrosselRunState::PageRecord &r = state.pages[key];
        if (!safe(key))
            continue;
        text += "page\t" + key.toUtf8() + '\t' + QByteArray::number(r.source) + '\t' +
                QByteArray::number(r.pageTemplate) + '\t' + QByteArray::number(r.destination) + '\n';
        const std::pair<const char *, const QStringList *> lists[] = {
            {"image", &r.images}, {"copy", &r.copied}, {"link", &r.linked}};
        for (const auto &[kind, names] : lists)
            for (const QString &n : *names)
                if (safe(n))
                    text += QByteArray(kind) + '\t' + n.toUtf8() + '\n';
    }
    // A run that changed nothing leaves the state file alone.
    if (text != m_previousStateText)
        writeRunFile(state.outputDirectory + QStringLiteral("/.drossel-state"), text);
}

void DrosselArgParse::writeHtmlContents(XMLNode *root)
{
    progress(QStringLiteral("Creating contents HTML file %1").arg(m_htmlContents));
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("  <body>")};
    appendContentsList(1, root, lines);
    lines << QStringLiteral("  </body>") << QStringLiteral("</html>");
    if (!writeUnchangedOrNew(m_htmlContents, latin1WithReferences(lines.join(QLatin1Char('\n')))))
        throw HException("Cannot open " + m_htmlContents.toStdString() + " for writing");
    if (m_contentsTemplate.isEmpty())
        return;
    PageTemplate page;
    progress(QStringLiteral("Apply template to contents HTML file %1").arg(m_htmlContents));
    page.loadTemplate(m_contentsTemplate);
    page.loadPage(m_htmlContents);
    page.apply();
    page.savePage(m_htmlContents);
    // Only what the templated page refers to is collected; the rewritten links are not saved.
    state.pageRootPrefix = QStringLiteral("./");
    state.pageDirectory = QStringLiteral(".");
    CurrentPoolArena current(page.document()->arena());
    rewriteLinks(page.document()->root);
}

void DrosselArgParse::appendContentsList(int depth, XMLNode *node, QStringList &lines)
{
    if (!node)
        return;
    const XMLElement *first = toXMLElement(node);
    if (!(first && std::strcmp(first->name(), "content") == 0 &&
          (!attributeText(first, "url").isEmpty() || !attributeText(first, "title").isEmpty()))) {
        for (XMLNode *n = node; n; n = n->nextSibling)
            appendContentsList(depth, n->firstChild, lines);
        return;
    }
    const QString indent(4 * depth, QLatin1Char(' '));
    const QString itemIndent(4 * depth + 2, QLatin1Char(' '));
    // A class, not an id: an id may name one element of a page only.
    const QString div = QStringLiteral("<div class=\"content\">");
    lines << indent + QStringLiteral("<ul>");
    for (XMLNode *n = node; n; n = n->nextSibling) {
        const XMLElement *e = toXMLElement(n);
        const QString url = attributeText(e, "url");
        QString title = attributeText(e, "title");
        const QString flag = e && e->hasAttribute("openOnStartup") ? QStringLiteral(" openOnStartup=\"1\"") : QString();
        QString head;
        if (!url.isNull() && !isWebAddress(url) && !staysBelowRoot(url)) {
            // A page outside the documentation gets no anchor.
            if (title.isEmpty())
                title = url;
            escapeEntities(title);
            head = itemIndent + QStringLiteral("<li") + flag + QStringLiteral(">") + div + title + QStringLiteral("</div>");
        } else if (!url.isNull()) {
            QString anchor = QStringLiteral("href=\"") + url + QLatin1Char('"');
            if (!m_anchorTarget.isEmpty())
                anchor += QStringLiteral(" target=\"") + m_anchorTarget + QLatin1Char('"');
            if (title.isEmpty() && !isWebAddress(url)) {
                title = documentTitle(*loadXmlDocument(state.inputDirectory + QLatin1Char('/') + url));
            }
            if (title.isEmpty())
                title = url;
            escapeEntities(title);
            head = itemIndent + QStringLiteral("<li") + flag + QStringLiteral("><a ") + anchor + QStringLiteral(">") +
                   div + title + QStringLiteral("</div></a>");
        } else if (!title.isNull()) {
            escapeEntities(title);
            head = itemIndent + QStringLiteral("<li") + flag + QStringLiteral(">") + div + title + QStringLiteral("</div>");
        } else {
            continue;
        }
        if (n->firstChild) {
            lines << head;
            appendContentsList(depth + 1, n->firstChild, lines);
            lines << itemIndent + QStringLiteral("</li>");
        } else {
            lines << head + QStringLiteral("</li>");
        }
    }
    lines << indent + QStringLiteral("</ul>");
}

void DrosselArgParse::walkContents(XMLNode *node)
{
    for (; node; node = node->nextSibling) {
        const XMLElement *e = toXMLElement(node);
        const QString url = attributeText(e, "url");
        if (!url.isNull()) {
            const bool local = !isWebAddress(url);
            const QString name = local ? checkedRootName(QLatin1Char('/') + url, QStringLiteral("contents entry"))
                                       : QString();
            if (!local) {
                // A web address is shown as it is; there is nothing to prepare.
            } else if (name.isNull() || url.startsWith(QLatin1Char('/'))) {
                if (!name.isNull())
                    warning(QStringLiteral("warning: contents entry %1 leaves the documentation folder and is ignored")
                                .arg(url));
            } else if (const char *copy = e->attribute("copy"); copy && qstricmp(copy, "no") == 0) {
                addName(state.contentsFiles, name);
            } else if (const char *analyze = e->attribute("drossel_analyze");
                       analyze && std::strcmp(analyze, "false") == 0) {
                copyTreeFile(name);
                addName(state.contentsFiles, name);
            } else {
                addName(state.contentsFiles, name);
                if (const char *filter = e->attribute("drossel_filter"); filter && std::strcmp(filter, "doxygen") == 0)
                    addName(state.doxygenPages, name);
                else
                    addName(state.plainPages, name);
            }
        }
        if (node->firstChild)
            walkContents(node->firstChild);
    }
}

void DrosselArgParse::processPage(const QString &page, const Filter &filter)
{
    const QString name = checkedRootName(page, QStringLiteral("page"));
    if (name.isNull())
        return;
    // A page without changes needs no more than its two times, asked with the UTF-8 paths.
    const QByteArray nameBytes = name.toUtf8();
    QByteArray &sourceBytes = m_sourcePath;
    sourceBytes.truncate(0);
    sourceBytes += m_inputBytes;
    sourceBytes += nameBytes;
    QByteArray &destinationBytes = m_destinationPath;
    destinationBytes.truncate(0);
    destinationBytes += m_outputBytes;
    destinationBytes += nameBytes;
    PageTemplate &pt = state.pageTemplate;
    const int64_t destinationTime = fileTime(QByteArrayView(destinationBytes));
    const int64_t sourceTime = m_sources.time(QByteArrayView(sourceBytes));
    const int64_t templateTime = pt.hasTemplate() ? pt.templateModified() : 0;
    const bool outOfDate =
        state.buildAll || sourceTime > destinationTime || (pt.hasTemplate() && templateTime > destinationTime);
    progress("Processing html file ", QByteArrayView(sourceBytes));
    const QByteArray key = filter ? nameBytes + "|doxygen" : nameBytes;
    PreviousPage *previous = previousPage(key);
    if (!outOfDate && previous && previous->source == sourceTime && previous->pageTemplate == templateTime &&
        previous->destination == destinationTime) {
        takeNames(*previous, nullptr);
        // Its record is taken over only when the run state is written again.
        if (!previous->kept) {
            previous->kept = true;
            ++m_keptPages;
        }
        return;
    }
    const QString source = state.inputDirectory + name;
    const QString destination = state.outputDirectory + name;
    m_stateChanged = true;
    DrosselRunState::PageRecord record;
    record.source = sourceTime;
    record.pageTemplate = templateTime;
    m_recording = &record;
    state.pageRootPrefix = rootPrefix(name);
    state.pageDirectory = folderOf(name.mid(1));
    pt.loadPage(source);
    XMLDocument *document = pt.document();
    {
        CurrentPoolArena current(document->arena());
        if (filter && document->root)
            filter(document->root);
    }
    if (pt.hasTemplate())
        pt.apply();
    document = pt.document();
    {
        CurrentPoolArena current(document->arena());
        rewriteLinks(document->root);
    }
    m_recording = nullptr;
    record.destination = destinationTime;
    if (outOfDate) {
        // Pages share few folders: each is made once a run.
        const QString folder = destination.left(destination.lastIndexOf(QLatin1Char('/')) + 1);
        if (!m_madeFolders.contains(folder)) {
            makeDirPath(QFileInfo(destination).absolutePath());
            m_madeFolders.insert(folder);
        }
        removeFile(destination);
        pt.savePage(destination, &record.destination);
        ++state.pagesWritten;
    }
    state.pages.insert(QString::fromUtf8(key), record);
}

std::pair<QString, QString> DrosselArgParse::resolveLink(const QString &link)
{
    if (link.isEmpty())
        return {QString(), link};
    const bool absolute = link.startsWith(QLatin1Char('/')) || link.startsWith(QLatin1Char('\\')) ||
                          (link.size() >= 2 && link[1] == QLatin1Char(':'));
    if (!absolute) {
        if (folderOf(link) == QLatin1String("../bitmaps"))
            return {link, QFileInfo(link).fileName()};
        QString name = QLatin1Char('/') + state.pageDirectory + QLatin1Char('/') + link;
        cleanLinkPath(name);
        return {checkedRootName(name, QStringLiteral("link")), link};
    }
    QString newLink = state.pageRootPrefix + link;
    cleanLinkPath(newLink);
    return {checkedRootName(link, QStringLiteral("link")), newLink};
}

void DrosselArgParse::rewriteLinks(XMLNode *node)
{
    for (; node; node = node->nextSibling) {
        if (XMLElement *e = toXMLElement(node)) {
            const char *tag = e->name();
            if (std::strcmp(tag, "img") == 0) {
                const QString source = attributeText(e, "src");
                const auto [name, link] = resolveLink(source);
                if (!name.isNull()) {
                    setAttributeText(e, "src", link);
                    addName(state.imageFiles, name);
                    if (m_recording)
                        m_recording->images << name;
                } else if (!source.isEmpty()) {
                    e->removeAttribute("src");
                }
            } else if (std::strcmp(tag, "a") == 0) {
                // A reference to a place on the same page names no file.
                const char *raw = e->attribute("href");
                if (raw && *raw && *raw != '#') {
                    const QString href = QString::fromUtf8(raw);
                    const QString scheme = urlScheme(href);
                    const int hash = href.indexOf(QLatin1Char('#'));
                    const QString path = hash < 0 ? href : href.left(hash);
                    if (!path.isEmpty() && (scheme.isEmpty() || scheme == QLatin1String("file"))) {
                        const QString local = scheme.isEmpty() ? path : QUrl(path).path();
                        const auto [name, link] = resolveLink(local);
                        if (!name.isNull()) {
                            setAttributeText(e, "href", hash < 0 ? link : link + href.mid(hash));
                            addName(state.linkedFiles, name);
                            if (m_recording)
                                m_recording->linked << name;
                        } else {
                            e->removeAttribute("href");
                        }
                    }
                }
            } else if (std::strcmp(tag, "link") == 0 || std::strcmp(tag, "script") == 0) {
                const char *attribute = tag[0] == 'l' ? "href" : "src";
                const QString target = attributeText(e, attribute);
                if (!target.isEmpty() && urlScheme(target).isEmpty()) {
                    const auto [name, link] = resolveLink(target);
                    if (!name.isNull()) {
                        setAttributeText(e, attribute, link);
                        addName(state.copiedFiles, name);
                        if (m_recording)
                            m_recording->copied << name;
                    } else {
                        e->removeAttribute(attribute);
                    }
                }
            }
        }
        if (node->firstChild)
            rewriteLinks(node->firstChild);
    }
}

void DrosselArgParse::copyTreeFile(const QString &entry)
{
    const QString name = checkedRootName(entry, QStringLiteral("file"));
    if (name.isNull())
        return;
    const QString source = state.inputDirectory + name;
    const QString destination = state.outputDirectory + name;
    if (!state.buildAll && fileTime(source) <= fileTime(destination))
        return;
    progress(QStringLiteral("Copying %1").arg(source));
    noteWrite();
    QFile in(source);
    if (!isRegularFile(source) || !in.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("can't open %1 for reading").arg(source).toStdString());
    const QByteArray data = in.readAll();
    makeDirPath(QFileInfo(destination).absolutePath());
    removeFile(destination);
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        throw HException(QStringLiteral("can't open %1 for writing").arg(destination).toStdString());
}

void DrosselArgParse::copyImages()
{
    for (const QString &e : QStringList(state.imageFiles)) {
        const bool shared = folderOf(e) == QLatin1String("../bitmaps");
        const QString source = state.inputDirectory + (shared ? QLatin1Char('/') + e : e);
        const QString destination = state.outputDirectory + QLatin1Char('/') + (shared ? QFileInfo(e).fileName() : e.mid(1));
        // A missing image has no time and is never newer: only a forced rebuild tries it and says so.
        if (!state.buildAll && fileTime(source) <= fileTime(destination))
            continue;
        progress(QStringLiteral("Copying image %1 verbatim...").arg(source));
        noteWrite();
        makeDirPath(QFileInfo(destination).absolutePath());
        if (!copyFile(source, destination))
            progress(QStringLiteral("Can't copy ") + source);
    }
}

void DrosselArgParse::reportOrphans()
{
    progress(QStringLiteral("\n\nORPHANED FILES REPORT\n\n"));
    for (const QString &e : QStringList(state.linkedFiles)) {
        if (m_seen.value(&state.contentsFiles).contains(e))
            continue;
        if (isRegularFile(state.inputDirectory + e)) {
            warning(QStringLiteral("%1 referenced by html files but not in contents.xml (copying file anyway)").arg(e));
            copyTreeFile(e);
        } else {
            warning(QStringLiteral("warning: %1 referenced by html files but not in contents.xml").arg(e));
        }
    }
}

int drosselMain(int argc, char **argv)
{
    ErrorReporter reporter(argv[0], std::cerr);
    prefixToolkitMessages(argv[0]);
    programWord() = argv[0];
    toolkitHandler() = qInstallMessageHandler(flushThenReport);
    try {
        DrosselArgParse parser;
        const int status = parser.run(argc, argv);
        flushProgress();
        return status;
    } catch (const HException &e) {
        flushProgress();
        reporter.error() << e.message() << std::endl;
        return 1;
    }
}
