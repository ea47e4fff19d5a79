/*
 * Loads an XML memory map with its imports, edits and saves it, works out element addresses and
 * caches loaded maps by path. Parsing builds MemoryMapElement nodes through createElement; load
 * then puts the root of each readable import in place of its Import element and computes addresses
 * over the joined tree. The two elements stay linked, so save can swap them back for writing and
 * the up-to-date checks can find the imported files. Element setters keep values as attribute
 * text, while the numeric address is a derived value that has to be recomputed after changes to
 * the tree.
 */
#include "debuginfo/MemoryMap.h"

#include "foundation/FileStatus.h"
#include "foundation/Macros.h"
#include "foundation/Numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstring>
#include <map>
#include <vector>


namespace {

// Indexed by the element kind: kindName reads it by number and kindOfTag returns the index found,
// so the order has to match the kind enumeration, with Unsupported last.
const char *const kKindNames[] = {"MemorySegment", "Register", "ProgramSection", "Root", "RegisterGroup",
                                  "BitField", "Enum", "Processor", "Unsupported"};

struct RegisterTypeSize
{
    const char *type;
    std::uint32_t size;
};

// Sizes by "register_type"; any other type counts 8 bytes.
constexpr RegisterTypeSize kRegisterTypes[] = {
    {"unsigned char", 1}, {"signed char", 1}, {"unsigned short", 2}, {"short", 2},
    {"unsigned int", 0},  {"int", 0},         {"unsigned long", 4},  {"long", 4},
    {"float", 4},
};

std::uint32_t number(const QByteArray &text)
{
    return static_cast<std::uint32_t>(parseInteger(text.constData()));
}

QString hexText(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::fromStdString(formatUnsigned(value, 16));
}

// -1 stands for a missing file, so a file deleted after loading no longer matches the time
// recorded for it.
qint64 lastModified(const QString &file)
{
    QFileInfo info(file);
    return info.exists() ? info.lastModified().toSecsSinceEpoch() : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// MemoryMapElement

MemoryMapElement::MemoryMapElement(const char *tag, bool readOnly)
    : XMLElement(tag), m_kind(kindOfTag(tag)), m_readOnly(readOnly), m_arena(currentPoolArena())
{
}

MemoryMapElement::MemoryMapElement(int kind)
    : XMLElement(kindName(kind)), m_kind(kind), m_arena(currentPoolArena())
{
}

// Copies this one element: tag, kind, address and attributes. Children, import link and
// modification time are not taken over; MemoryMap::deepCopy adds the children. Names and values
// are duplicated through the pool, so the copy does not share the source's strings.
MemoryMapElement::MemoryMapElement(const MemoryMapElement &other)
    : XMLElement(poolStringCopy(other.XMLNode::name() ? other.XMLNode::name() : "")),
      m_kind(other.m_kind), m_address(other.m_address), m_arena(currentPoolArena())
{
    for (const XMLAttribute &a : other.attributes())
        XMLElement::setAttribute(poolStringCopy(a.name), poolStringCopy(a.value ? a.value : ""));
}

MemoryMapElement::~MemoryMapElement() = default;

const char *MemoryMapElement::kindName(int kind)
{
    return kind >= 0 && kind <= Unsupported ? kKindNames[kind] : "";
}

// A null or unknown tag gives Unsupported. "Import" is not in the table either, which is why the
// import code compares tag names instead of kinds.
int MemoryMapElement::kindOfTag(const char *tag)
{
    for (int k = 0; tag && k < Unsupported; ++k)
        if (std::strcmp(tag, kKindNames[k]) == 0)
            return k;
    return Unsupported;
}

// Steps over comments, text and other nodes that are not map elements, so callers can loop over
// elements alone.
MemoryMapElement *MemoryMapElement::firstChildElement() const
{
    for (XMLNode *n = firstChild; n; n = n->nextSibling)
        if (auto *e = dynamic_cast<MemoryMapElement *>(n))
            return e;
    return nullptr;
}

MemoryMapElement *MemoryMapElement::nextSiblingElement() const
{
    for (XMLNode *n = nextSibling; n; n = n->nextSibling)
        if (auto *e = dynamic_cast<MemoryMapElement *>(n))
            return e;
    return nullptr;
}

MemoryMapElement *MemoryMapElement::parentElement() const
{
    return dynamic_cast<MemoryMapElement *>(parent);
}

// A missing attribute gives a null string and an empty one an empty string; isEmpty() is true for
// both.
QString MemoryMapElement::text(const char *name) const
{
    const char *value = attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

// Common path of the attribute setters. With removeWhenEmpty an empty value deletes the attribute;
// without it the attribute stays, with an empty value.
void MemoryMapElement::store(const char *name, const QString &value, bool removeWhenEmpty)
{
    // The value's text goes into the arena the element was created under, whichever is current at
    // the time of the edit, so that text and element share a lifetime.
    CurrentPoolArena current(m_arena);
    if (removeWhenEmpty && value.isEmpty()) {
        removeAttribute(name);
        return;
    }
    const QByteArray bytes = value.toUtf8();
    setAttribute(name, poolStringCopy(bytes.constData(), unsigned(bytes.size())));
}

// Turns the start text into a number. "0x1000" is absolute, "+0x20" counts from base (0x40000000
// gives 0x40000020), and "0x1000+0x20" adds its own two parts to 0x1020 and ignores base. An empty
// start gives 0.
void MemoryMapElement::computeAddress(std::uint32_t base)
{
    const QByteArray s = start().toUtf8();
    if (s.isEmpty()) {
        m_address = 0;
        return;
    }
    const qsizetype plus = s.indexOf('+');
    if (plus < 0)
        m_address = number(s);
    else if (plus == 0)
        m_address = base + number(s.mid(1));
    else
        m_address = number(s.left(plus)) + number(s.mid(plus + 1));
}

// Uses the parent's stored address, so that one must be current. Descendants are not touched here:
// their relative starts follow when MemoryMap::computeAddresses runs over the tree.
void MemoryMapElement::recomputeAddress()
{
    const MemoryMapElement *p = parentElement();
    computeAddress(p ? p->address() : 0);
}

QString MemoryMapElement::name(int) const { return text("name"); }
void MemoryMapElement::setName(const QString &t) { store("name", t, false); }

QString MemoryMapElement::start() const { return text("start"); }
bool MemoryMapElement::hasStart() const { return !start().isEmpty(); }

void MemoryMapElement::setStart(const QString &t)
{
    store("start", t, true);
    recomputeAddress();
}

void MemoryMapElement::setStartAddress(std::uint32_t address)
{
    store("start", hexText(address), true);
    recomputeAddress();
}

QString MemoryMapElement::sizeText() const { return text("size"); }
bool MemoryMapElement::hasSize() const { return !sizeText().isEmpty(); }

// A size attribute wins over register_type; with neither the size is 0. "unsigned short" without a
// size gives 2, and a type the table does not know gives 8.
std::uint32_t MemoryMapElement::size() const
{
    if (const char *s = attribute("size"))
        return static_cast<std::uint32_t>(parseInteger(s));
    const char *type = attribute("register_type");
    if (!type)
        return 0;
    for (const RegisterTypeSize &t : kRegisterTypes)
        if (std::strcmp(type, t.type) == 0)
            return t.size;
    return 8;
}

// Text that starts with a digit is normalised to hexadecimal, so "256" is stored as "0x100". Other
// text is stored as given, and empty text removes the attribute.
void MemoryMapElement::setSize(const QString &t)
{
    if (!t.isEmpty() && t[0].isDigit())
        store("size", hexText(number(t.toUtf8())), true);
    else
        store("size", t, true);
}

void MemoryMapElement::setSizeValue(std::uint32_t size) { store("size", hexText(size), true); }

QString MemoryMapElement::addressSymbol() const { return text("address_symbol"); }
// Tests for the attribute itself, unlike hasStart and hasSize, which need text in it: an empty
// address_symbol read from a file still counts.
bool MemoryMapElement::hasAddressSymbol() const { return hasAttribute("address_symbol"); }
void MemoryMapElement::setAddressSymbol(const QString &t) { store("address_symbol", t, true); }

QString MemoryMapElement::sizeSymbol() const { return text("size_symbol"); }
bool MemoryMapElement::hasSizeSymbol() const { return hasAttribute("size_symbol"); }
void MemoryMapElement::setSizeSymbol(const QString &t) { store("size_symbol", t, true); }

QString MemoryMapElement::alignmentText() const { return text("alignment"); }
bool MemoryMapElement::hasAlignment() const { return !alignmentText().isEmpty(); }
std::uint32_t MemoryMapElement::alignment() const { return number(alignmentText().toUtf8()); }

void MemoryMapElement::setAlignment(const QString &t)
{
    // Empty text is passed on unconverted so that store removes the attribute; converted, it would
    // be kept as a number.
    store("alignment", t.isEmpty() ? t : hexText(number(t.toUtf8())), true);
}

void MemoryMapElement::setAlignmentValue(std::uint32_t alignment)
{
    store("alignment", hexText(alignment), true);
}

QString MemoryMapElement::runin() const { return text("runin"); }
bool MemoryMapElement::hasRunin() const { return hasAttribute("runin"); }
void MemoryMapElement::setRunin(const QString &t) { store("runin", t, true); }

QString MemoryMapElement::access() const { return text("access"); }
// The comparison is exact, case included. A missing or unknown access value matches none of the
// three tests.
bool MemoryMapElement::isReadOnlyAccess() const { return access() == QLatin1String("ReadOnly"); }
bool MemoryMapElement::isWriteOnlyAccess() const { return access() == QLatin1String("WriteOnly"); }
bool MemoryMapElement::isNoAccess() const { return access() == QLatin1String("None"); }
void MemoryMapElement::setAccess(const QString &t) { store("access", t, false); }

void MemoryMapElement::setEndian(const QString &t) { store("endian", t, false); }

QString MemoryMapElement::inputSections() const { return text("inputsections"); }
bool MemoryMapElement::hasInputSections() const { return !inputSections().isEmpty(); }
void MemoryMapElement::setInputSections(const QString &t) { store("inputsections", t, false); }

QString MemoryMapElement::loadText() const { return text("load"); }
bool MemoryMapElement::isLoaded() const { return loadText() == QLatin1String("Yes"); }
void MemoryMapElement::setLoad(const QString &t) { store("load", t, false); }

// Builds a cast expression from the register's size and a name, position and size for each child
// element. A 4-byte register at 0x40000000 with a field EN at bit 0, 1 wide, gives "*(register 4
// EN 0 1;*)0x40000000". A start beginning with '@' is not a memory address, so the text itself
// follows the cast: "(register 4;)@r0".
QString MemoryMapElement::watchExpression() const
{
    const QString startText = start();
    const bool processorRegister = startText.startsWith(QLatin1Char('@'));
    QString fields;
    for (const MemoryMapElement *c = firstChildElement(); c; c = c->nextSiblingElement())
        fields += QLatin1Char(' ') + c->name() + QLatin1Char(' ') + QString::number(c->address())
                  + QLatin1Char(' ') + QString::number(c->size());
    const QString type = QStringLiteral("register ") + QString::number(size()) + fields;
    if (processorRegister)
        return QLatin1Char('(') + type + QStringLiteral(";)") + startText;
    return QStringLiteral("*(") + type + QStringLiteral(";*)0x") + QString::number(address(), 16);
}

// ---------------------------------------------------------------------------------------------------
// MemoryMap

MemoryMap::MemoryMap() = default;

MemoryMap::~MemoryMap() = default;

// The element factory for the parse. The read-only flag comes from loadFile, which sets it per
// file, so elements of a write-protected import are marked while those of the main file need not
// be.
XMLElement *MemoryMap::createElement(const char *tag)
{
    return new MemoryMapElement(tag, m_currentReadOnly);
}

void MemoryMap::reportError(const QString &message)
{
    // The message goes through "%s" because a percent sign in it would otherwise be taken for a
    // format directive.
    qWarning("%s", qUtf8Printable(message));
}

MemoryMapElement *MemoryMap::root() const
{
    return dynamic_cast<MemoryMapElement *>(XMLDocument::root);
}

// Expands macros first, since the result decides whether the path is relative. Relative names
// count from the map file's directory: "core.xml" in "maps/cpu.xml" becomes "maps/core.xml". While
// m_fileName is empty the name stays as it is.
QString MemoryMap::resolve(const QString &name) const
{
    QString file = expandMacros(name, globalMacros());
    if (QDir::isRelativePath(file) && !m_fileName.isEmpty())
        file = QFileInfo(m_fileName).dir().filePath(file);
    return file;
}

// Parses one file and hands back its root without installing it. The parser leaves its result in
// XMLDocument::root, so the former root is saved and put back; otherwise every import would
// displace the map that contains it. Returns null when the parse fails or the root is not a map
// element.
MemoryMapElement *MemoryMap::loadFile(const QString &name)
{
    const QString file = resolve(name);
    const QByteArray native = QFile::encodeName(file);
    XMLElement *previousRoot = XMLDocument::root;
    const bool previousReadOnly = m_currentReadOnly;
    // Has to be set before the parse, because createElement reads it for every element built.
    m_currentReadOnly = !QFileInfo(file).isWritable();
    const bool ok = m_preprocess ? XMLPP2::load(native.constData(), m_arguments.toUtf8().constData(), true)
                                 : XMLDocument::load(native.constData());
    auto *loaded = ok ? dynamic_cast<MemoryMapElement *>(XMLDocument::root) : nullptr;
    // Kept on the file's own root, so each import carries its own time for isUpToDate.
    if (loaded)
        loaded->setModificationTime(lastModified(file));
    XMLDocument::root = previousRoot;
    m_currentReadOnly = previousReadOnly;
    return loaded;
}

// Loads the main file, then its imports, then computes addresses. When the main file cannot be
// read, the earlier root and file name stay. An import that cannot be read does not fail the load:
// its Import element simply remains in the tree.
bool MemoryMap::load(const QString &fileName, const QString &macroDefinitions, bool preprocess)
{
    m_preprocess = preprocess;
    m_arguments = macroDefinitions;
    // The map's own name is taken as given, not relative to a file this object loaded before.
    const QString previousFile = m_fileName;
    m_fileName.clear();
    MemoryMapElement *element = loadFile(fileName);
    if (!element) {
        m_fileName = previousFile;
        return false;
    }
    XMLDocument::root = element;
    m_documentType = doctype ? QString::fromUtf8(doctype) : QString();
    // Set before the import loop, since resolve takes relative import names from this file's
    // directory.
    m_fileName = fileName;

    // The imports' parses must not change what the document says about its own file.
    const char *savedDoctype = doctype;
    const char *savedVersion = version;
    const char *savedEncoding = encoding;
    for (MemoryMapElement *c = element->firstChildElement(); c;) {
        // Taken before the replacement, which unlinks c from the list of children. The loop covers
        // the root's direct children, and Import elements inside an imported file are not
        // followed.
        MemoryMapElement *next = c->nextSiblingElement();
        if (std::strcmp(c->XMLNode::name(), "Import") == 0) {
            if (const char *file = c->attribute("filename")) {
                if (MemoryMapElement *imported = loadFile(QString::fromUtf8(file))) {
                    element->replaceChild(c, imported);
                    // The link back to the Import element keeps the file name at hand for
                    // sourceFiles and isUpToDate, and lets save restore the element.
                    imported->setImportLink(c);
                }
            }
        }
        c = next;
    }
    doctype = savedDoctype;
    version = savedVersion;
    encoding = savedEncoding;
    // Runs after the imports are in place, so that their elements get addresses too.
    computeAddresses();
    return true;
}

bool MemoryMap::load(const char *fileName, const char *macroDefinitions, bool preprocess)
{
    return load(QString::fromUtf8(fileName ? fileName : ""),
                QString::fromUtf8(macroDefinitions ? macroDefinitions : ""), preprocess);
}

// Puts the Import elements back in the tree, so that a save writes the references and not the
// imported content. The link is then set the other way round, from the Import element to the
// content, for replaceImports to find.
void MemoryMap::putImportsBack()
{
    MemoryMapElement *r = root();
    if (!r)
        return;
    for (MemoryMapElement *c = r->firstChildElement(); c;) {
        MemoryMapElement *next = c->nextSiblingElement();
        if (MemoryMapElement *import = c->importLink()) {
            r->replaceChild(c, import);
            import->setImportLink(c);
        }
        c = next;
    }
}

// Reverses putImportsBack. An Import element without a link never had its file loaded and is left
// alone.
void MemoryMap::replaceImports()
{
    MemoryMapElement *r = root();
    if (!r)
        return;
    for (MemoryMapElement *c = r->firstChildElement(); c;) {
        MemoryMapElement *next = c->nextSiblingElement();
        if (std::strcmp(c->XMLNode::name(), "Import") == 0 && c->importLink()) {
            MemoryMapElement *imported = c->importLink();
            r->replaceChild(c, imported);
            imported->setImportLink(c);
            // Only the imported element keeps a link once it is back in the tree.
            c->setImportLink(nullptr);
        }
        c = next;
    }
}

// Writes the main file alone; edits inside imported elements do not reach their files. The new
// name is kept even if writing fails.
bool MemoryMap::save(const QString &fileName)
{
    m_fileName = fileName;
    putImportsBack();
    const QString file = expandMacros(fileName, globalMacros());
    const bool written = XMLDocument::save(QFile::encodeName(file).constData(), 2);
    // Records the time of the file just written, or isUpToDate would report the map's own save as
    // a change from outside.
    if (MemoryMapElement *r = root(); r && written)
        r->setModificationTime(lastModified(file));
    // Runs after a failed write as well, because the tree must hold the imported content again
    // either way.
    replaceImports();
    return written;
}

// The main file comes first, then each loaded import in document order. Imports that could not be
// loaded have no link and are not listed.
QStringList MemoryMap::sourceFiles() const
{
    QStringList files;
    const MemoryMapElement *r = root();
    if (!r)
        return files;
    files << expandMacros(m_fileName, globalMacros());
    for (const MemoryMapElement *c = r->firstChildElement(); c; c = c->nextSiblingElement()) {
        if (!c->importLink())
            continue;
        const char *file = c->importLink()->attribute("filename");
        files << resolve(QString::fromUtf8(file ? file : ""));
    }
    return files;
}

// Any difference in time counts, also an older one, as when a backup is restored. The times are
// whole seconds. Without a document the answer is false.
bool MemoryMap::isUpToDate() const
{
    const MemoryMapElement *r = root();
    if (!r)
        return false;
    if (lastModified(expandMacros(m_fileName, globalMacros())) != r->modificationTime())
        return false;
    for (const MemoryMapElement *c = r->firstChildElement(); c; c = c->nextSiblingElement()) {
        const MemoryMapElement *import = c->importLink();
        if (!import)
            continue;
        const char *file = import->attribute("filename");
        if (lastModified(resolve(QString::fromUtf8(file ? file : ""))) != c->modificationTime())
            return false;
    }
    return true;
}

void MemoryMap::computeAddresses()
{
    if (MemoryMapElement *r = root())
        computeAddresses(r, 0, 0);
}

// Passes the base address down the tree. A group at "0x40000000" makes a register at "+0x10" come
// to 0x40000010. An element without a start keeps its address and hands its parent's base on to
// its children.
void MemoryMap::computeAddresses(MemoryMapElement *element, std::uint32_t base, int depth)
{
    // The parser bounds the depth already; imports add one level.
    if (depth > XMLDocument::MaxDepth + 2)
        return;
    std::uint32_t childBase = base;
    if (element->hasAttribute("start")) {
        switch (element->kind()) {
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::ProgramSection:
        case MemoryMapElement::RegisterGroup:
            element->computeAddress(base);
            childBase = element->address();
            break;
        case MemoryMapElement::Register:
            // A register's address does not become a base for its children; childBase stays that
            // of the enclosing block.
            element->computeAddress(base);
            break;
        case MemoryMapElement::BitField:
        case MemoryMapElement::Enum:
            // Base 0, because these starts are positions within the register: "+3" and "3" both
            // give 3. watchExpression relies on that.
            element->computeAddress(0);
            break;
        default:
            break;
        }
    }
    for (MemoryMapElement *c = element->firstChildElement(); c; c = c->nextSiblingElement())
        computeAddresses(c, childBase, depth + 1);
}

namespace {

// Visits the element and its descendants, parents first. A visitor that returns false skips the
// subtree below the element but does not end the walk. A null start visits nothing. Visitors must
// not relink nodes, since the walk finds its way by the child, sibling and parent links.
template <class Visit>
void walk(MemoryMapElement *element, const Visit &visit)
{
    // Iterative pre-order walk: maps come from outside and may be deep.
    for (MemoryMapElement *e = element; e;) {
        const bool descend = visit(e);
        MemoryMapElement *child = descend ? e->firstChildElement() : nullptr;
        if (child) {
            e = child;
            continue;
        }
        // Climbs until an ancestor has a next sibling. Stopping at the start element keeps the
        // walk from going on to that element's own siblings.
        while (e && e != element && !e->nextSiblingElement())
            e = e->parentElement();
        if (!e || e == element)
            break;
        e = e->nextSiblingElement();
    }
}

} // namespace

// Returns the first match in document order, or null. Segments nested in others are searched too,
// unlike in memorySegments. The comparison is byte for byte on the UTF-8 name.
MemoryMapElement *MemoryMap::findMemorySegment(const QString &name) const
{
    MemoryMapElement *found = nullptr;
    const QByteArray wanted = name.toUtf8();
    walk(root(), [&](MemoryMapElement *e) {
        // The walk cannot be stopped early, so remaining elements are turned away here and cannot
        // replace the first match.
        if (found)
            return false;
        if (e->kind() == MemoryMapElement::MemorySegment) {
            const char *n = e->attribute("name");
            if (n && wanted == n)
                found = e;
        }
        return !found;
    });
    return found;
}

QList<MemoryMapElement *> MemoryMap::allElements() const
{
    QList<MemoryMapElement *> all;
    walk(root(), [&](MemoryMapElement *e) {
        all.append(e);
        return true;
    });
    return all;
}

// Collects outermost segments; those nested in another segment are not listed. The caller's list
// is not cleared. With reverse each one goes to the front, so A, B, C come out as C, B, A.
void MemoryMap::memorySegments(QList<MemoryMapElement *> &result, bool reverse) const
{
    walk(root(), [&](MemoryMapElement *e) {
        if (e->kind() != MemoryMapElement::MemorySegment)
            return true;
        if (reverse)
            result.prepend(e);
        else
            result.append(e);
        return false;
    });
}

// Like memorySegments, but the flag has the opposite sense: false gives the reversed order. If the
// start element is itself a program section, it is the only one added.
void MemoryMap::programSections(MemoryMapElement *element, QList<MemoryMapElement *> &result,
                                bool inOrder) const
{
    walk(element, [&](MemoryMapElement *e) {
        if (e->kind() != MemoryMapElement::ProgramSection)
            return true;
        if (inOrder)
            result.append(e);
        else
            result.prepend(e);
        return false;
    });
}

// Copies one node, or a whole subtree for a map element. Comment and CDATA are tested before
// XMLData, so that a node that is also an XMLData keeps its own type. Other node types give null,
// and the tree copy leaves them out.
XMLNode *MemoryMap::deepCopy(const XMLNode *node)
{
    if (const auto *e = dynamic_cast<const MemoryMapElement *>(node))
        return deepCopy(e);
    const char *text = node->name() ? poolStringCopy(node->name()) : nullptr;
    if (dynamic_cast<const XMLComment *>(node))
        return new XMLComment(text);
    if (dynamic_cast<const XMLCDATASection *>(node))
        return new XMLCDATASection(text);
    if (dynamic_cast<const XMLData *>(node))
        return new XMLData(text);
    return nullptr;
}

// Copies a subtree; the result has no parent yet. Each work item pairs a source node with its
// finished but still childless copy, so the order in which items are taken does not affect the
// result.
MemoryMapElement *MemoryMap::deepCopy(const MemoryMapElement *element)
{
    // Iterative, so that a deep tree cannot exhaust the stack.
    auto *copy = new MemoryMapElement(*element);
    struct Pending
    {
        const XMLNode *source;
        XMLNode *target;
    };
    std::vector<Pending> work{{element, copy}};
    while (!work.empty()) {
        Pending p = work.back();
        work.pop_back();
        std::vector<XMLNode *> children;
        for (const XMLNode *c = p.source->firstChild; c; c = c->nextSibling) {
            XMLNode *childCopy;
            // Element children are queued here rather than passed to deepCopy, which would bring
            // the recursion back.
            if (const auto *e = dynamic_cast<const MemoryMapElement *>(c)) {
                childCopy = new MemoryMapElement(*e);
                work.push_back({c, childCopy});
            } else {
                childCopy = deepCopy(c);
            }
            if (childCopy)
                children.push_back(childCopy);
        }
        // Linked from the back: appending one by one would walk the list for every child.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            p.target->prependChild(*it);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------------------
// Cache

namespace {

// A loaded map with the file states it was read from; files[0] is the main file, the rest are its
// imports.
struct CachedMap
{
    std::shared_ptr<MemoryMap> map;
    // each file's status to the nanosecond: the elements keep whole seconds, so a map rewritten
    // within the second it was read must still be read again
    std::vector<std::pair<QString, FileStatus>> files;

    bool filesUnchanged() const
    {
        for (const auto &[file, stamp] : files)
            if (FileStatus::of(QFile::encodeName(file).constData()) != stamp)
                return false;
        return true;
    }
};

// A function-local static, so the cache is created on first use.
std::map<QString, CachedMap> &memoryMapCache()
{
    static std::map<QString, CachedMap> cache;
    return cache;
}

} // namespace

// Returns the map for this path, loading it when there is no current entry. Callers share one
// object, so an edit made by one is seen by the others. A failed load returns null and is not
// cached, so the next call tries again.
std::shared_ptr<MemoryMap> cachedMemoryMap(const Path &file)
{
    auto &cache = memoryMapCache();
    const QString key = file.path();
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (it->second.map->isUpToDate() && it->second.filesUnchanged())
            return it->second.map;
        // Drops just the cache's reference; a caller still holding the old map keeps it alive.
        // Erasing before the reload also means that a failed reload leaves no stale entry.
        cache.erase(it);
    }
    // The file is stamped before it is read, so that a change while it is read is read next time.
    CachedMap entry;
    entry.files.emplace_back(key, FileStatus::of(QFile::encodeName(key).constData()));
    auto map = std::make_shared<MemoryMap>();
    if (!map->load(key, QString(), false))
        return nullptr;
    // The imports are known only after the load. The main file is in this list too and is skipped
    // below, as it already has its stamp.
    const QStringList sources = map->sourceFiles();
    for (const QString &f : sources)
        if (f != key)
            entry.files.emplace_back(f, FileStatus::of(QFile::encodeName(f).constData()));
    entry.map = map;
    cache[key] = std::move(entry);
    return map;
}

// Maps that callers still hold stay valid; later requests load anew.
void clearMemoryMapCache()
{
    memoryMapCache().clear();
}
