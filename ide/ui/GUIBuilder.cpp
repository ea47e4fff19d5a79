/*
 * Builds menus, tool bars and window layouts from the XML configuration. load() checks and
 * preprocesses the document, indexes its definitions by name and makes the layouts menu;
 * afterwards populate() fills a widget from a definition, with iterateAndPopulate() sending each
 * child element to its add function, and menus leading back into both. Elements refer by name to
 * objects in a registry shared by the builders, so those objects must be registered before the
 * widgets that use them are filled. A used definition that stands alone at the top level is kept
 * as text and parsed again on the next use.
 */
#include "ide/ui/GUIBuilder.h"

#include "ide/ui/DeferredWindow.h"
#include "ide/ui/UiHost.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QTextStream>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <exception>

const char *const cantFindConfigurationMessage = "Can't find 'vesk.xml' user interface configuration file.";

// Shared by all builders. The guarded pointers own nothing, and a name may have several entries,
// of which the newest living one counts.
QHash<QString, QList<QPointer<QObject>>> GUIBuilder::s_namedObjects;

namespace {

GUIBuilder *programBuilder = nullptr;

// The position in this list is the index given to placeWindow(), so the order must not change:
// "BottomLeft" is 2 and "Bottom" is 3.
const char *const dockLocations[] = {"TopLeft",  "MiddleLeft",  "BottomLeft", "Bottom",
                                     "TopRight", "MiddleRight", "BottomRight"};

bool isDefinition(const QDomElement &e)
{
    return e.tagName().startsWith(QLatin1String("define"));
}

// The next node of a depth-first walk in document order that stays inside the tree of top (and
// its following siblings when top is the start node); null at the end. Iterative, so nesting
// depth costs no stack.
QDomNode nextInWalk(QDomNode n, const QDomNode &stop)
{
    if (n.hasChildNodes())
        return n.firstChild();
    // With no child and no sibling it climbs until an ancestor has a next sibling. Meeting stop on
    // the way ends the walk, so nothing beside or above it is visited; a null stop lets the walk
    // run to the end of the document.
    while (!n.isNull() && n.nextSibling().isNull()) {
        n = n.parentNode();
        if (n == stop)
            return QDomNode();
    }
    return n.isNull() ? n : n.nextSibling();
}

void setCaption(QWidget *widget, const QString &caption)
{
    if (auto *menu = qobject_cast<QMenu *>(widget))
        menu->setTitle(caption);
    else
        widget->setWindowTitle(caption);
}

// Larger files the preprocessor refuses itself.
constexpr qint64 MaxFileSize = qint64(256) << 20;

// The deepest element nesting of the file's text, stopping once past the limit; comments,
// processing instructions, declarations and quoted attribute values do not count.
int nestingDepth(const QByteArray &text)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    auto skipPast = [&](const char *terminator) {
        const qsizetype at = text.indexOf(terminator, p - text.constData());
        p = at < 0 ? end : text.constData() + at + qstrlen(terminator);
    };
    // A ui element holding a definemenu that holds a self-closing item gives 2: ui raises depth to
    // 1, definemenu to 2, and the item adds nothing.
    int depth = 0, deepest = 0;
    while (p < end && deepest <= GUIBuilder::MaxDocumentDepth) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            skipPast("-->");
        } else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            skipPast("]]>");
        } else if (end - p >= 2 && p[1] == '?') {
            skipPast("?>");
        } else if (end - p >= 2 && p[1] == '!') {
            skipPast(">");
        } else if (end - p >= 2 && p[1] == '/') {
            --depth;
            skipPast(">");
        } else {
            // Inside a quoted value only the same quote character ends it, so an angle bracket or
            // the other kind of quote there doesn't close the tag.
            char quote = 0;
            ++p;
            while (p < end && (quote || *p != '>')) {
                if (quote ? *p == quote : (*p == '"' || *p == '\''))
                    quote = quote ? 0 : *p;
                ++p;
            }
            // p is at the closing bracket, so the character before it tells a self-closing
            // element, which has no end tag to lower depth again.
            const bool empty = p < end && p[-1] == '/';
            if (!empty)
                deepest = std::max(deepest, ++depth);
            if (p < end)
                ++p;
        }
    }
    return deepest;
}

} // namespace

GUIBuilder::GUIBuilder() = default;

GUIBuilder::~GUIBuilder()
{
    if (programBuilder == this)
        programBuilder = nullptr;
}

// The file is read twice: here for the nesting check, then by the preprocessor. Any failed step
// returns false before the index and the layouts menu are touched.
bool GUIBuilder::load(const QString &path)
{
    // The preprocessor walks the tree recursively: a hostile nesting is refused before it runs.
    // Only a plain file is opened: a pipe in its place would block the open.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaxFileSize
        && nestingDepth(file.readAll()) > MaxDocumentDepth) {
        qWarning("GUIBuilder::load(): %s is nested too deeply", qUtf8Printable(path));
        return false;
    }
    // The parser's message is not shown: start-up reports one text for every failure.
    if (!m_pp.load(path, QString(), true))
        return false;
    // The layouts menu is made from m_layouts, so the index has to be filled first.
    indexDocument();
    buildLayoutsMenu();
    return true;
}

void GUIBuilder::registerObject(QObject *object)
{
    if (!object)
        return;
    const QString name = object->objectName();
    registerObject(object, name.isEmpty() ? QStringLiteral("unnamed") : name);
}

void GUIBuilder::registerObject(QObject *object, const QString &name)
{
    if (!object)
        return;
    QList<QPointer<QObject>> &entries = s_namedObjects[name];
    // Entries of deleted objects are dropped here, at the next registration under the same name;
    // lookups only pass over them.
    entries.removeIf([](const QPointer<QObject> &p) { return p.isNull(); });
    entries.append(object);
}

QObject *GUIBuilder::namedObject(const QString &name)
{
    return realizedObject(registeredObject(name));
}

QObject *GUIBuilder::registeredObject(const QString &name)
{
    const auto it = s_namedObjects.constFind(name);
    if (it == s_namedObjects.constEnd())
        return nullptr;
    // Searched from the back, so the latest registration wins, and once its object is deleted the
    // one before it is found again.
    for (qsizetype i = it->size() - 1; i >= 0; --i)
        if (QObject *o = it->at(i).data())
            return o;
    return nullptr;
}

void GUIBuilder::clearRegistry()
{
    s_namedObjects.clear();
}

// Searches start, its following siblings and all that is below them, and returns the first match
// in document order or a null element. Stopping at the parent keeps the walk from leaving that
// level.
QDomElement GUIBuilder::findDefinition(const QDomNode &start, const QString &name) const
{
    const QDomNode stop = start.parentNode();
    for (QDomNode n = start; !n.isNull(); n = nextInWalk(n, stop)) {
        if (!n.isElement())
            continue;
        const QDomElement e = n.toElement();
        // attribute() gives an empty string for a missing attribute, so the presence test keeps
        // unnamed definitions from matching an empty name. A placeholder is exchanged for its full
        // content.
        if (isDefinition(e) && e.hasAttribute(QStringLiteral("name")) && e.attribute(QStringLiteral("name")) == name)
            return m_setAside.contains(e) ? keptDefinition(name) : e;
    }
    return QDomElement();
}

// The element is parsed anew at each call and imported, so it belongs to this document but has no
// parent in it; changes to it don't reach the kept text. An unknown name has no text to parse and
// gives a null element.
QDomElement GUIBuilder::keptDefinition(const QString &name) const
{
    QDomDocument parsed;
    if (!parsed.setContent(m_builtDefinitions.value(name)))
        return QDomElement();
    QDomDocument doc = document();
    return doc.importNode(parsed.documentElement(), true).toElement();
}

QStringList GUIBuilder::elementNames(const QString &tagName) const
{
    QStringList names;
    // The lambda gets itself as an argument to be able to recurse. That goes one level deep: a
    // definition set aside holds no other definitions, so no placeholder is met inside it.
    const auto walk = [&](const QDomNode &top, const auto &self) -> void {
        for (QDomNode n = top; !n.isNull(); n = nextInWalk(n, top)) {
            if (!n.isElement())
                continue;
            QDomElement e = n.toElement();
            if (m_setAside.contains(e)) {
                // its children live in the kept text
                self(keptDefinition(e.attribute(QStringLiteral("name"))), self);
                continue;
            }
            if (e.tagName() == tagName) {
                const QString name = e.attribute(QStringLiteral("name"));
                if (!name.isEmpty())
                    names.append(name);
            }
        }
    };
    walk(document(), walk);
    return names;
}

QStringList GUIBuilder::toolBarNames() const
{
    return m_toolBarNames;
}

void GUIBuilder::indexDocument()
{
    m_builtDefinitions.clear();
    m_setAside.clear();
    m_definitions.clear();
    m_layouts.clear();
    m_toolBarNames = elementNames(QStringLiteral("definetoolbar"));
    const QDomDocument doc = document();
    for (QDomNode n = doc; !n.isNull(); n = nextInWalk(n, QDomNode())) {
        if (!n.isElement())
            continue;
        const QDomElement e = n.toElement();
        if (!isDefinition(e))
            continue;
        if (e.tagName() == QLatin1String("definelayout"))
            m_layouts.append(e);
        // The first definition of a name wins whatever its tag: with a definemenu and a later
        // definetoolbar of the same name, populate() finds the menu's.
        if (e.hasAttribute(QStringLiteral("name")) && !m_definitions.contains(e.attribute(QStringLiteral("name"))))
            m_definitions.insert(e.attribute(QStringLiteral("name")), e);
    }
}

// Looks first among the definitions still in the document, then in the kept texts; an unknown name
// leaves the widget as it is, without a warning. Content is added to what the widget already
// holds.
void GUIBuilder::populate(QWidget *widget, const QString &definitionName)
{
    if (!widget)
        return;
    // m_filling holds the names being filled, from the outside in. A definition A with a menu B
    // whose own definition names A again is cut off here instead of recursing without end.
    if (m_filling.contains(definitionName)) {
        qWarning("GUIBuilder::populate(): definition %s contains itself.", qUtf8Printable(definitionName));
        return;
    }
    QDomElement definition = m_definitions.value(definitionName);
    QDomDocument readAgain;
    if (definition.isNull()) {
        const auto text = m_builtDefinitions.constFind(definitionName);
        if (text == m_builtDefinitions.constEnd() || !readAgain.setContent(*text))
            return;
        definition = readAgain.documentElement();
    }
    m_filling.append(definitionName);
    if (definition.hasAttribute(QStringLiteral("caption")))
        setCaption(widget, definition.attribute(QStringLiteral("caption")));
    if (auto *bar = qobject_cast<VeskToolBar *>(widget); bar && definition.hasAttribute(QStringLiteral("workspaces")))
        bar->setWorkspaceVisibility(definition.attribute(QStringLiteral("workspaces")));
    iterateAndPopulate(widget, definition.firstChild());
    m_filling.removeLast();
    // readAgain is null only when the element came from the document; one parsed from kept text is
    // already set aside.
    if (readAgain.isNull())
        setDefinitionAside(definitionName, definition);
}

// Replaces a used definition's element in the document by its text and an empty placeholder.
// Moving the name from m_definitions to m_builtDefinitions is what makes the next populate() parse
// the text.
void GUIBuilder::setDefinitionAside(const QString &name, QDomElement definition)
{
    // Layouts are read where they stand; a definition inside another, or with definitions inside,
    // stays, as lookups walk the document.
    if (definition.tagName() == QLatin1String("definelayout") || definition.parentNode() != document().documentElement())
        return;
    for (QDomNode n = definition.firstChild(); !n.isNull(); n = nextInWalk(n, definition))
        if (n.isElement() && isDefinition(n.toElement()))
            return;
    QString text;
    QTextStream stream(&text);
    definition.save(stream, -1);
    stream.flush();
    m_builtDefinitions.insert(name, text);
    m_definitions.remove(name);
    // An empty element of the same tag and name keeps its place for the lookups.
    QDomElement mark = document().createElement(definition.tagName());
    mark.setAttribute(QStringLiteral("name"), name);
    definition.parentNode().replaceChild(mark, definition);
    m_setAside.append(mark);
}

// Goes through the siblings from first on; deeper levels are reached through addMenu(). An unknown
// tag or a misplaced element gives a warning and the rest is still handled.
void GUIBuilder::iterateAndPopulate(QWidget *widget, const QDomNode &first)
{
    m_fillingWidgets.append(widget);
    // Takes the widget off the list on every way out, an exception included, as addMenu() reads
    // the list to find a menu that would contain itself.
    struct Leave { QList<QWidget *> &widgets; ~Leave() { widgets.removeLast(); } } leave{m_fillingWidgets};
    for (QDomNode n = first; !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QDomElement e = n.toElement();
        const QString tag = e.tagName();
        if (tag == QLatin1String("menu")) {
            addMenu(widget, e);
        } else if (tag == QLatin1String("action")) {
            addAction(widget, e);
        } else if (tag == QLatin1String("tearoff")) {
            if (auto *menu = qobject_cast<QMenu *>(widget))
                menu->setTearOffEnabled(true);
            else
                qWarning("GUIBuilder::iterateAndPopulate(): tearoff cannot be added to anything other than a menu.");
        } else if (tag == QLatin1String("dropdown")) {
            addDropdown(widget, e);
        } else if (tag == QLatin1String("widget")) {
            addWidget(widget, e);
        } else if (tag == QLatin1String("separator")) {
            // VeskPopupMenu is itself a QMenu, so it is tried first; the other order would never
            // reach its own insertSeparator().
            if (auto *menu = qobject_cast<VeskPopupMenu *>(widget))
                menu->insertSeparator();
            else if (auto *popup = qobject_cast<QMenu *>(widget))
                popup->addSeparator();
            else if (auto *bar = qobject_cast<QToolBar *>(widget))
                bar->addSeparator();
            else
                qWarning("GUIBuilder::iterateAndPopulate(): bad widget for separator");
        } else if (tag == QLatin1String("item")) {
            addItem(widget, e);
        } else {
            qWarning("GUIBuilder::iterateAndPopulate(): bad tag name <%s>", qUtf8Printable(tag));
        }
    }
}

// A named element takes a registered menu and adds its own children to it, or, with no object of
// that name, fills a new menu from the definition so named. Without a name the children make up a
// new menu. The result is entered in widget, which has to be a menu or a menu bar.
void GUIBuilder::addMenu(QWidget *widget, const QDomElement &e)
{
    if (m_menuDepth >= MaxMenuDepth) {
        qWarning("GUIBuilder::iterateAndPopulate(): menus nested too deeply.");
        return;
    }
    ++m_menuDepth;
    struct Leave { int &depth; ~Leave() { --depth; } } leave{m_menuDepth};

    QMenu *menu = nullptr;
    std::unique_ptr<VeskPopupMenu> created;
    if (e.hasAttribute(QStringLiteral("name"))) {
        const QString name = e.attribute(QStringLiteral("name"));
        QObject *object = namedObject(name);
        if (auto *registered = qobject_cast<QMenu *>(object)) {
            // populate() guards definition names only; a registered menu is filled directly, so
            // its loops are caught by the widget.
            if (m_fillingWidgets.contains(registered)) {
                qWarning("GUIBuilder::iterateAndPopulate(): menu %s contains itself.", qUtf8Printable(name));
                return;
            }
            menu = registered;
            iterateAndPopulate(menu, e.firstChild());
        } else if (object) {
            qWarning("GUIBuilder::iterateAndPopulate(): %s used in <menu>, but isn't a menu.", qUtf8Printable(name));
            return;
        } else {
            created = std::make_unique<VeskPopupMenu>(widget);
            populate(created.get(), name);
        }
    } else {
        created = std::make_unique<VeskPopupMenu>(widget);
        iterateAndPopulate(created.get(), e.firstChild());
    }
    if (created) {
        // Returning here destroys the new menu, so one that got no entries never shows up.
        if (created->actions().isEmpty())
            return;
        menu = created.get();
    }

    const QString text = e.hasAttribute(QStringLiteral("caption")) ? e.attribute(QStringLiteral("caption")) : menu->title();
    if (created)
        created->setTitle(text);
    if (text.isEmpty()) {
        qWarning("Empty menu caption");
        return;
    }
    QString entryText = text;
    if (qobject_cast<QMenuBar *>(widget)) {
        entryText = QLatin1Char(' ') + text + QLatin1Char(' ');
    } else if (!qobject_cast<QMenu *>(widget)) {
        qWarning("GUIBuilder::iterateAndPopulate(): adding a menu to a widget which isn't a popup menu nor menu bar ");
        return;
    }
    if (created) {
        // A new menu's own entry carries the text; a registered menu keeps its caption and gets
        // an entry of its own in each place.
        created->menuAction()->setText(entryText);
        // Until release() an early return deletes the new menu; from here its parent, widget, owns
        // it.
        widget->addAction(created.release()->menuAction());
    } else {
        auto *entry = new QAction(entryText, widget);
        entry->setMenu(menu);
        widget->addAction(entry);
    }
}

void GUIBuilder::addAction(QWidget *widget, const QDomElement &e)
{
    if (!e.hasAttribute(QStringLiteral("name")))
        qWarning("GUIBuilder::iterateAndPopulate(): action without attribute name.");
    const QString name = e.attribute(QStringLiteral("name"));
    QObject *object = namedObject(name);
    // The more specific classes come first because they add themselves through addTo(); a
    // VeskAction is a QAction too and would otherwise be added the plain way.
    if (auto *action = qobject_cast<VeskAction *>(object))
        action->addTo(widget);
    else if (auto *dropdown = qobject_cast<DropdownAction *>(object))
        dropdown->addTo(widget);
    else if (auto *plain = qobject_cast<QAction *>(object))
        widget->addAction(plain);
    else
        qWarning("GUIBuilder::iterateAndPopulate(): action %s isn't an action or doesn't exist.", qUtf8Printable(name));
}

void GUIBuilder::addDropdown(QWidget *widget, const QDomElement &e)
{
    if (!e.hasAttribute(QStringLiteral("action"))) {
        qWarning("GUIBuilder::iterateAndPopulate(): dropdown without action name.");
        return;
    }
    if (!e.hasAttribute(QStringLiteral("menu"))) {
        qWarning("GUIBuilder::iterateAndPopulate(): dropdown without menu name.");
        return;
    }
    auto *bar = qobject_cast<QToolBar *>(widget);
    if (!bar) {
        qWarning("GUIBuilder::iterateAndPopulate(): dropdown not on toolbar.");
        return;
    }
    const QString actionName = e.attribute(QStringLiteral("action"));
    if (!qobject_cast<QAction *>(namedObject(actionName))) {
        qWarning("GUIBuilder::iterateAndPopulate(): dropdown action %s isn't an action or doesn't exist.",
                 qUtf8Printable(actionName));
        return;
    }
    const QString menuName = e.attribute(QStringLiteral("menu"));
    QObject *object = namedObject(menuName);
    QMenu *menu = qobject_cast<QMenu *>(object);
    if (object && !menu) {
        qWarning("GUIBuilder::iterateAndPopulate(): dropdown menu %s isn't a menu.", qUtf8Printable(menuName));
        return;
    }
    // With nothing registered under the name, a menu is made from the definition and owned by the
    // tool bar. Unlike in addMenu(), it is kept even when empty.
    if (!menu) {
        auto *made = new VeskPopupMenu(bar);
        populate(made, menuName);
        menu = made;
    }
    const QByteArray objectName = e.attribute(QStringLiteral("name")).toUtf8();
    auto *dropdown = new DropdownAction(e.attribute(QStringLiteral("text")), QIcon(),
                                        e.attribute(QStringLiteral("menutext")), QKeySequence(), bar, menu,
                                        objectName.constData(), false);
    if (e.hasAttribute(QStringLiteral("statustip")))
        dropdown->setStatusTip(e.attribute(QStringLiteral("statustip")));
    if (e.hasAttribute(QStringLiteral("whatsthis")))
        dropdown->setWhatsThis(e.attribute(QStringLiteral("whatsthis")));
    dropdown->addTo(bar);
}

void GUIBuilder::addWidget(QWidget *widget, const QDomElement &e)
{
    const QString name = e.attribute(QStringLiteral("name"));
    QObject *object = namedObject(name);
    if (!object || !object->isWidgetType()) {
        qWarning("GUIBuilder::iterateAndPopulate(): widget %s isn't a widget or doesn't exist.", qUtf8Printable(name));
        return;
    }
    auto *child = static_cast<QWidget *>(object);
    if (qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget)) {
        auto *custom = new QWidgetAction(widget);
        custom->setDefaultWidget(child);
        custom->setVisible(true);   // a widget its creator kept hidden would leave its entry hidden
        widget->addAction(custom);
    } else if (auto *bar = qobject_cast<QToolBar *>(widget)) {
        bar->addWidget(child)->setVisible(true);
        child->show();
        const QString stretch = e.attribute(QStringLiteral("stretchable"));
        if (stretch == QLatin1String("true") || stretch == QLatin1String("yes"))
            child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
        child->setBackgroundRole(bar->backgroundRole());
    } else {
        qWarning("GUIBuilder::iterateAndPopulate(): adding a menu to a widget which isn't a popup menu, menu bar, nor toolbar.");
    }
}

void GUIBuilder::addItem(QWidget *widget, const QDomElement &e)
{
    auto *menu = qobject_cast<QMenu *>(widget);
    if (!menu) {
        qWarning("GUIBuilder::iterateAndPopulate(): <item> only valid for popup menus");
        return;
    }
    QAction *item = menu->addAction(e.attribute(QStringLiteral("text")));
    if (!e.hasAttribute(QStringLiteral("script")))
        return;
    // The item carries its own script, so a menu filled anew at each showing keeps nothing behind.
    const QString script = e.attribute(QStringLiteral("script"));
    item->setData(script);
    // The script is captured by value and the item is the context object, so the connection ends
    // with the item. The host is looked up at the time of the trigger.
    connect(item, &QAction::triggered, item, [script] {
        try {
            uiHost()->runMenuScript(script);
        } catch (const std::exception &error) {
            qWarning("GUIBuilder: menu script failed: %s", error.what());
        }
    });
}

// Never null: an unknown definition gives an empty menu. With a parent, the returned pointer must
// be destroyed or released before the parent is, since the parent deletes its children too.
std::unique_ptr<VeskPopupMenu> GUIBuilder::makeMenu(const QString &definitionName, QWidget *parent)
{
    auto menu = std::make_unique<VeskPopupMenu>(parent);
    populate(menu.get(), definitionName);
    return menu;
}

void GUIBuilder::execContextMenu(const QString &definitionName, const QPoint &globalPos, QWidget *parent)
{
    std::unique_ptr<VeskPopupMenu> menu = makeMenu(definitionName, parent);
    // exec() returns when the menu closes, and the menu is destroyed after it; an empty one isn't
    // shown.
    if (!menu->actions().isEmpty())
        menu->exec(globalPos);
}

void GUIBuilder::buildLayoutsMenu()
{
    m_layoutsMenu = std::make_unique<VeskPopupMenu>(nullptr, "WindowLayoutsMenu");
    registerObject(m_layoutsMenu.get(), QStringLiteral("WindowLayoutsMenu"));
    const QList<QDomElement> &layouts = m_layouts;
    for (int i = 0; i < layouts.size(); ++i) {
        QAction *item = m_layoutsMenu->addAction(layouts[i].attribute(QStringLiteral("caption")));
        item->setData(i);
        if (layouts[i].hasAttribute(QStringLiteral("whatsthis")))
            item->setWhatsThis(layouts[i].attribute(QStringLiteral("whatsthis")));
        // i stays valid as long as this menu, because load() renews m_layouts and the menu
        // together.
        connect(item, &QAction::triggered, this, [this, i] { layoutWindows(i); });
    }
    if (layouts.isEmpty()) {
        QAction *none = m_layoutsMenu->addAction(QStringLiteral("(No items)"));
        none->setData(0);
        none->setEnabled(false);
    }
}

void GUIBuilder::layoutWindows(const QString &layout)
{
    layoutWindows(layout, false);
}

void GUIBuilder::layoutWindows(const QString &layout, bool useShow)
{
    // A layout's name stays in m_definitions after use, as setDefinitionAside() passes over
    // definelayout elements. An unknown name does nothing.
    const QDomElement definition = m_definitions.value(layout);
    if (!definition.isNull())
        applyLayout(definition.firstChild(), useShow);
}

// Counts in document order, which also reaches layouts without a name or with one already taken.
void GUIBuilder::layoutWindows(int i)
{
    if (i >= 0 && i < m_layouts.size())
        applyLayout(m_layouts[i].firstChild(), false);
}

// Handles the window elements among the siblings. Those without a registered widget or a location
// are passed over silently, a location not in dockLocations with a warning, and the others are
// still placed.
void GUIBuilder::applyLayout(QDomNode node, bool)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || node.toElement().tagName() != QLatin1String("window"))
            continue;
        const QDomElement e = node.toElement();
        // A window not built yet is placed by its stand-in.
        QObject *object = registeredObject(e.attribute(QStringLiteral("name")));
        if (!object || !object->isWidgetType() || !e.hasAttribute(QStringLiteral("location")))
            continue;
        const QString location = e.attribute(QStringLiteral("location"));
        int index = -1;
        for (int i = 0; i < 7; ++i)
            if (location == QLatin1String(dockLocations[i]))
                index = i;
        if (index < 0) {
            qWarning("layoutWindows: bad dock position %s", qUtf8Printable(location));
            continue;
        }
        uiHost()->placeWindow(static_cast<QWidget *>(object), index, -1);
    }
}

// Null until setGUIBuilder() is called and after the set builder is destroyed.
GUIBuilder *guiBuilder()
{
    return programBuilder;
}

void setGUIBuilder(GUIBuilder *builder)
{
    programBuilder = builder;
}
