// The source editor's navigation: the include-file and function menus, next and previous
// function, definitions and declarations, and code templates.

#include "editors/veskedit/VeskCodeEdit.h"
#include "editors/veskedit/VeskCodeEditHost.h"

#include "editors/veskedit/SourceSymbols.h"
#include "foundation/FileUtil.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace {

// Longest flat list; longer ones are grouped by first character.
constexpr int MaxMenuItems = 30;

QString functionItemText(const QString &name, int line)
{
    return QStringLiteral("%1\t(line %2)").arg(name).arg(line + 1);
}

bool isLabelStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$' || c == u'@';
}

bool isLabelChar(QChar c)
{
    return isLabelStart(c) || c.isDigit();
}

bool isFile(const QString &path)
{
    // False for a folder as well as for a path that does not exist.
    return QFileInfo(path).isFile();
}

} // namespace

QList<SourceSymbol> VeskCodeEdit::parseFunctions() const
{
    const SourceSymbols *symbols = sourceSymbols();
    // Parses the editor's present text on each call, so unsaved functions are found. Without a
    // symbol source the list is empty.
    return symbols ? symbols->functions(text(), QString::fromLocal8Bit(path().keyAscii())) : QList<SourceSymbol>();
}

QMap<QString, int> VeskCodeEdit::functionMap() const
{
    // The map sorts by name and holds one line per name: when a name comes twice, as with
    // overloads, the later insert replaces the earlier. Extensions other than those tested below
    // give an empty map.
    QMap<QString, int> map;
    const QString ext = path().extension(false).toLower();
    if (ext == QLatin1String("c") || ext == QLatin1String("cpp") || ext == QLatin1String("cxx")) {
        // A function defined on the first line has line 0 and is listed too.
        for (const SourceSymbol &method : parseFunctions())
            if (method.definitionStart >= 0)
                map.insert(method.name, method.definitionStart);
    } else if (ext == QLatin1String("asm") || ext == QLatin1String("s")) {
        for (int i = 0; i < lineCount(); ++i) {
            const QString &line = buffer().textRef(i);
            // A label has to begin in the first column, so indented instructions are passed over.
            // From "loop1: add" the scan below takes "loop1", stopping at the colon.
            if (line.isEmpty() || !isLabelStart(line[0]))
                continue;
            int end = 1;
            while (end < line.size() && isLabelChar(line[end]))
                ++end;
            map.insert(line.left(end), i);
        }
    }
    return map;
}

void VeskCodeEdit::includeFilesMenuAboutToShow()
{
    m_includeFilesMenu->clear();
    static const QRegularExpression include(QStringLiteral("#include\\s*(<.*>|\".*\")"));
    QStringList user, system;
    for (int i = 0; i < lineCount(); ++i) {
        const QString &line = buffer().textRef(i);
        // Only a directive at the very start of a line counts; an indented one is not listed.
        if (!line.startsWith(QLatin1String("#include")))
            continue;
        const QRegularExpressionMatch match = include.match(line);
        // The captured name keeps its quotes or angle brackets. They decide the group here, and
        // openIncludeFile() later reads the kind of include from them.
        if (match.hasMatch())
            (match.captured(1).startsWith(QLatin1Char('<')) ? system : user).append(match.captured(1));
    }
    user.sort();
    system.sort();
    int id = 0;
    auto add = [this, &id](const QString &name) {
        QAction *item = m_includeFilesMenu->addAction(name);
        item->setData(id++);
        // Each item needs its own copy of the number: id is shared by reference, goes on counting
        // and is gone when this function returns.
        const int itemId = item->data().toInt();
        connect(item, &QAction::triggered, this, [this, itemId] { openIncludeFile(itemId); });
    };
    for (const QString &name : std::as_const(user))
        add(name);
    if (!user.isEmpty() && !system.isEmpty())
        m_includeFilesMenu->insertSeparator();
    for (const QString &name : std::as_const(system))
        add(name);
    if (m_includeFilesMenu->isEmpty())
        m_includeFilesMenu->addAction(QStringLiteral("(No Include Files)"))->setEnabled(false);
}

QString VeskCodeEdit::findIncludeFile(const QString &name, bool system) const
{
    // The document's own folder first, then the include directories of its project, then the
    // installation's include folder. A relative name never depends on the program's current folder.
    if (QFileInfo(name).isAbsolute())
        return isFile(name) ? name : QString();
    // For a document in /src, the name "b/c.h" is looked for as /src/b/c.h. This place comes first
    // for system includes too.
    const QString own = QFileInfo(path().path()).absolutePath() + QLatin1Char('/') + name;
    // A document without a path has no folder of its own; without this test the program's current
    // folder would be searched instead.
    if (path().isEmpty() ? false : isFile(own))
        return own;
    // The host's answer counts only if it is an absolute path to an existing file; otherwise the
    // search goes on to the installation's folder.
    const QString found = veskCodeEditHost()->findIncludeFile(path(), name, system);
    if (!found.isEmpty() && QFileInfo(found).isAbsolute() && isFile(found))
        return found;
    const QString installed = installDir() + QStringLiteral("/include/") + name;
    return isFile(installed) ? installed : QString();
}

void VeskCodeEdit::openIncludeFile(int id)
{
    for (QAction *item : m_includeFilesMenu->actions()) {
        // The "(No Include Files)" item carries no data, which toInt() reads as 0. The isEnabled()
        // test keeps it from passing for the include with identifier 0.
        if (item->isSeparator() || item->data().toInt() != id || !item->isEnabled())
            continue;
        const QString text = item->text();
        // Cuts the delimiter off both ends, while the full text still tells a system include from
        // a user one.
        const QString name = text.mid(1, text.size() - 2);
        const QString found = findIncludeFile(name, text.startsWith(QLatin1Char('<')));
        if (found.isEmpty())
            showWarning(QStringLiteral("Can't open %1 for reading").arg(name));
        else
            veskCodeEditHost()->navigateTo(Path(found), 0, 0);
        return;
    }
}

void VeskCodeEdit::gotoFunctionMenuAboutToShow()
{
    m_functionsMenu->clear();
    const QMap<QString, int> map = functionMap();
    auto addItem = [this](QMenu *menu, const QString &text, int line) {
        QAction *item = menu->addAction(text);
        item->setData(line + 1);
        connect(item, &QAction::triggered, this, [this, line] { gotoLine(line + 1); });
    };
    // Up to 30 functions are listed flat. Beyond that they are grouped by first character, upper
    // and lower case apart.
    if (map.size() <= MaxMenuItems) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            addItem(m_functionsMenu, functionItemText(it.key(), it.value()), it.value());
    } else {
        // An empty name and names starting beyond character 255 share the group 0.
        auto initial = [](const QString &name) { return name.isEmpty() ? 0 : name[0].unicode() > 255 ? 0 : name[0].unicode(); };
        // Entries per initial, with the first and last of each in map order.
        std::map<int, std::pair<int, QPair<QString, QString>>> groups;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            auto &group = groups[initial(it.key())];
            if (group.first++ == 0)
                group.second.first = it.key();
            group.second.second = it.key();
        }
        VeskPopupMenu *current = nullptr;
        int currentInitial = -1;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const int c = initial(it.key());
            const auto &group = groups[c];
            // A character with a single function gets no submenu; its item goes straight into the
            // main menu.
            if (group.first == 1) {
                addItem(m_functionsMenu, QLatin1Char('&') + functionItemText(it.key(), it.value()), it.value());
                continue;
            }
            // The map is sorted, so names with the same first character follow one another and a
            // change of character starts the next submenu. Its title shows the first and last name
            // of the group.
            if (c != currentInitial) {
                currentInitial = c;
                current = new VeskPopupMenu(m_functionsMenu);
                current->setTitle(QLatin1Char('&') + group.second.first + QStringLiteral(" \u2014 ") + group.second.second);
                m_functionsMenu->addMenu(current);
            }
            // A submenu takes 31 entries before the next one opens "More" at its top, and filling
            // continues there. Of 40 functions starting with "f", 31 stand in the first menu and 9
            // in "More"; a still longer group nests again.
            if (current->actions().size() > MaxMenuItems) {
                auto *more = new VeskPopupMenu(m_functionsMenu);
                more->setTitle(QStringLiteral("More"));
                QAction *first = current->actions().value(0);
                current->insertMenu(first, more);
                current->QMenu::insertSeparator(first);
                current = more;
            }
            addItem(current, functionItemText(it.key(), it.value()), it.value());
        }
    }
    if (m_functionsMenu->isEmpty())
        m_functionsMenu->addAction(QStringLiteral("(No Functions)"))->setEnabled(false);
}

void VeskCodeEdit::findNextFunction()
{
    const int caretLine = caret().line;
    int best = -1;
    for (const SourceSymbol &method : parseFunctions())
        if (method.definitionStart > caretLine && (best < 0 || method.definitionStart < best))
            best = method.definitionStart;
    if (best < 0)
        emit message(QStringLiteral("No next procedure"));
    else
        gotoLine(best + 1);
}

void VeskCodeEdit::findPrevFunction()
{
    const int caretLine = caret().line;
    int best = -1;
    // The largest start before the caret line wins; symbols without a definition have a negative
    // start and are left out. From inside a function body this leads to that function's own first
    // line.
    for (const SourceSymbol &method : parseFunctions())
        if (method.definitionStart >= 0 && method.definitionStart < caretLine && method.definitionStart > best)
            best = method.definitionStart;
    if (best < 0)
        emit message(QStringLiteral("No previous procedure"));
    else
        gotoLine(best + 1);
}

void VeskCodeEdit::goToSymbol(bool definition)
{
    const QString word = currentWord();
    if (word.isEmpty())
        return;
    // The project's model when the source navigator has one and knows the word; else what this
    // document says.
    const SourceSymbols *symbols = sourceSymbols();
    SourceSymbol found;
    // findInText() is asked only when the project's model does not know the word.
    const bool known = symbols && (symbols->findInProject(word, found) ||
                                   symbols->findInText(text(), QString::fromLocal8Bit(path().keyAscii()), word, found));
    const QString file = known ? (definition ? found.definitionFile : found.declarationFile) : QString();
    const int line = known ? (definition ? found.definitionStart : found.declarationStart) : -1;
    // A word can be known and still lack the place asked for, such as a function with no separate
    // declaration; that is reported like an unknown word.
    if (file.isEmpty() || line < 0) {
        emit message((definition ? QStringLiteral("Definition of '%1' not found") : QStringLiteral("Declaration of '%1' not found"))
                         .arg(word));
        return;
    }
    const Path target(file);
    if (target == path()) {
        setCaret(QCodeBufferPosition(line, 0));
        return;
    }
    // The cast gives null when nothing was opened or the file opened in another kind of editor;
    // the caret is then left alone.
    if (auto *edit = qobject_cast<CodeEdit *>(veskCodeEditHost()->openFile(target)))
        edit->setCaret(QCodeBufferPosition(line, 0));
}

void VeskCodeEdit::goToDefinition()
{
    goToSymbol(true);
}

void VeskCodeEdit::goToDeclaration()
{
    goToSymbol(false);
}

void VeskCodeEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons go to the base class. The middle button with Alt opens the include menu,
    // whatever other modifiers are held; without modifiers it opens the function menu; with Shift
    // or Control but no Alt it does nothing.
    if (event->button() != Qt::MiddleButton) {
        CodeEdit::mouseReleaseEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QPoint at = event->globalPosition().toPoint();
    if (mods & Qt::AltModifier)
        execContextMenu(m_includeFilesMenu, at);
    else if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)))
        execContextMenu(m_functionsMenu, at);
}

// The columns start and end enclose the word on the caret's line. False means that no template has
// this name and nothing was changed.
bool VeskCodeEdit::expandTemplateWord(const QString &word, int start, int end)
{
    const auto found = templateMap().constFind(word);
    if (found == templateMap().constEnd())
        return false;
    const CodeTemplate tmpl = found.value();
    // The typed blank gets a transaction of its own, closed before the expansion begins. The
    // second transaction then starts by taking that blank off again.
    beginTransaction(0, 9);
    insertTypedText(QStringLiteral(" "));
    endTransaction(0);

    beginTransaction(0, 19);
    deleteBack();
    const int line = caret().line;
    removeText(QCodeBufferPosition(line, start), QCodeBufferPosition(line, end), true);
    setCaret(QCodeBufferPosition(line, start));
    QString t = tmpl.expansion;
    const QStringList lines = t.split(QLatin1Char('\n'));
    int barLine = -1, barColumn = -1;
    for (int i = 0; i < lines.size(); ++i)
        if ((barColumn = int(lines[i].indexOf(QLatin1Char('|')))) >= 0) {
            barLine = i;
            break;
        }
    t.remove(QLatin1Char('|'));
    const QCodeBufferPosition c0 = caret();
    // Later lines are indented to the column where the word began, so adding c0.column to
    // barColumn is right on every line. With the word at column 4 and the bar at column 2 of the
    // second line, the caret lands at column 6 of the line below.
    t.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(c0.column, QLatin1Char(' ')));
    insertText(c0, t, true);
    if (barLine >= 0)
        setCaret(QCodeBufferPosition(c0.line + barLine, c0.column + barColumn));
    endTransaction(0);
    emit message(QStringLiteral("Expanded template '%1'").arg(tmpl.description));
    return true;
}
