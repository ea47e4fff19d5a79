/*
 * Builds the source editor and keeps the tables that all editors share: parsers and checkers by
 * extension and by name, language settings and templates. Naming a document drives the rest:
 * setFilePath looks up parser and checker by extension, then applyLanguageSettings chooses a
 * settings record by the end of the name and copies its values into the editor's options. The
 * settings have to be defined before that, or the options stay as they were. All shared state sits
 * in one object reached through registry().
 */
#include "editors/veskedit/VeskCodeEdit.h"

#include "editors/codeedit/CodeEditParser.h"
#include "editors/codeedit/CodeSyntaxChecker.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "editors/veskedit/EditorLanguageRegistrar.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// The state every source editor shares. Parsers and checkers are never deleted by the registries;
// those handed over by the registrar are kept here for the program's life.
struct LanguageRegistry
{
    // Distinct parsers in the order of first registration; one parser may stand under several
    // extensions and names in the maps below.
    QList<CodeEditParser *> parsers;
    QMap<QString, CodeEditParser *> parsersByExtension;
    QMap<QString, CodeEditParser *> parsersByName;
    QList<CodeSyntaxChecker *> checkers;
    QMap<QString, CodeSyntaxChecker *> checkersByExtension;
    QMap<QString, CodeSyntaxChecker *> checkersByName;
    std::vector<std::unique_ptr<CodeEditParser>> ownedParsers;
    std::vector<std::unique_ptr<CodeSyntaxChecker>> ownedCheckers;

    // Records and values are never freed while the program runs: editors keep pointers to them.
    // The list of values goes first at exit, since it looks at them when it goes.
    std::vector<std::unique_ptr<PropertyClass>> ownedClasses;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> ownedValues;
    // Points into ownedRecords. Defining a language again replaces the pointer here, while the
    // older record stays alive for editors that still hold it.
    QHash<QString, DocumentProperties *> languageSettings;
    std::vector<std::unique_ptr<DocumentProperties>> ownedRecords;
    // Members are destroyed in reverse order of declaration, so this has to stay below
    // ownedClasses and ownedValues; above them it would look at values already freed.
    std::unique_ptr<PropertyValueList> languagePropertyValues;
    QMap<QString, CodeTemplate> templates;
};

// The object is made on the first call, so a registration works however early in the program it
// comes.
LanguageRegistry &registry()
{
    static LanguageRegistry r;
    return r;
}

// Takes ownership of a parser or checker and then registers the bare pointer through the static
// functions of VeskCodeEdit, which own nothing.
class Registrar : public EditorLanguageRegistrar
{
public:
    void registerParser(const QStringList &extensions, const QString &menuName,
                        std::unique_ptr<CodeEditParser> parser) override
    {
        if (!parser)
            return;
        // The bare pointer is taken before the move, which leaves parser null. Storing the owner
        // first means the maps never point at an object that nobody keeps.
        CodeEditParser *p = parser.get();
        registry().ownedParsers.push_back(std::move(parser));
        VeskCodeEdit::registerParser(extensions, menuName, p);
    }
    void registerSyntaxChecker(const QStringList &extensions, const QString &menuName,
                               std::unique_ptr<CodeSyntaxChecker> checker) override
    {
        if (!checker)
            return;
        CodeSyntaxChecker *c = checker.get();
        registry().ownedCheckers.push_back(std::move(checker));
        VeskCodeEdit::registerSyntaxChecker(extensions, menuName, c);
    }
};

// These are the keys of the settings records and have to match what languageOfName returns; a
// language without a record falls back to "Default".
const char *const languageNames[] = {"Default", "Java", "C and C++", "Assembly Language"};

} // namespace

VeskCodeEdit::VeskCodeEdit(QWidget *parent, const char *name, Qt::WindowFlags f, DebugModes::debugMode mode)
    : CodeEdit(parent, name, f), m_debugMode(mode)
{
    // Ctrl+' shows the document as a page (the key table takes the toolkit's modifier bits).
    m_keyMap.insert(int(Qt::ControlModifier) | Qt::Key_Apostrophe, QByteArrayLiteral("preview()"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    // Both menus are still null while this runs, so applySettings can't rely on them.
    applySettings();
    // The menus are children of the editor and are deleted with it. Their handlers run just before
    // each showing, which is the moment to bring the entries up to date.
    m_includeFilesMenu = new VeskPopupMenu(this);
    m_includeFilesMenu->setTitle(QStringLiteral("Ope&n Include File"));
    connect(m_includeFilesMenu, &QMenu::aboutToShow, this, &VeskCodeEdit::includeFilesMenuAboutToShow);
    m_functionsMenu = new VeskPopupMenu(this);
    m_functionsMenu->setTitle(QStringLiteral("G&o To Function"));
    connect(m_functionsMenu, &QMenu::aboutToShow, this, &VeskCodeEdit::gotoFunctionMenuAboutToShow);
    // The marks follow every change of the breakpoints, wherever it was made.
    connect(lineBreakpointSignals(), &LineBreakpointSignals::changed, this, [this] {
        // Without this, lineMarkKind would go on answering from the marks cached in the line
        // flags, and update() would only repaint the old state.
        clearBreakpointMarks();
        update();
    });
}

VeskCodeEdit::~VeskCodeEdit() = default;

// --- registries

void VeskCodeEdit::registerParser(const QStringList &extensions, const QString &name, CodeEditParser *parser)
{
    LanguageRegistry &r = registry();
    // A parser registered again is listed once, but its extensions and name are still entered.
    // Whoever registers an extension or name last gets it.
    if (!r.parsers.contains(parser))
        r.parsers.append(parser);
    for (const QString &extension : extensions)
        r.parsersByExtension.insert(extension, parser);
    r.parsersByName.insert(name, parser);
}

void VeskCodeEdit::registerSyntaxChecker(const QStringList &extensions, const QString &name,
                                         CodeSyntaxChecker *checker)
{
    LanguageRegistry &r = registry();
    if (!r.checkers.contains(checker))
        r.checkers.append(checker);
    for (const QString &extension : extensions)
        r.checkersByExtension.insert(extension, checker);
    r.checkersByName.insert(name, checker);
}

CodeEditParser *VeskCodeEdit::parserForExtension(const QString &extension)
{
    // The key is lower-cased, so "CPP" finds what was registered as "cpp". Null means no parser is
    // registered for the extension.
    return registry().parsersByExtension.value(extension.toLower(), nullptr);
}

CodeSyntaxChecker *VeskCodeEdit::syntaxCheckerForExtension(const QString &extension)
{
    return registry().checkersByExtension.value(extension.toLower(), nullptr);
}

QStringList VeskCodeEdit::parserNames()
{
    // The order comes from QMap, which sorts its keys; parserList gives the order of registration
    // instead.
    return registry().parsersByName.keys();
}

CodeEditParser *VeskCodeEdit::parserForName(const QString &name)
{
    return registry().parsersByName.value(name, nullptr);
}

QList<CodeEditParser *> VeskCodeEdit::parserList()
{
    return registry().parsers;
}

QList<CodeSyntaxChecker *> VeskCodeEdit::checkerList()
{
    return registry().checkers;
}

QStringList VeskCodeEdit::checkerNames()
{
    return registry().checkersByName.keys();
}

EditorLanguageRegistrar &VeskCodeEdit::languageRegistrar()
{
    static Registrar registrar;
    return registrar;
}

// --- languages

void VeskCodeEdit::registerLanguages()
{
    LanguageRegistry &r = registry();
    // Replaces an earlier list, so pointers obtained from languagePropertyValues() before this
    // call are no longer valid.
    r.languagePropertyValues = std::make_unique<PropertyValueList>(false);
    for (const char *language : languageNames)
        defineLanguageProperties(QString::fromLatin1(language));
}

// Builds the nine settings of one language: a PropertyClass describes each setting, an
// EnvironmentPropertyValue is made from it, and the record and the shared list both point to that
// value. For "Java" the tab size is named "Text Editor/Indent/Java/Tab Size".
void VeskCodeEdit::defineLanguageProperties(const QString &language)
{
    LanguageRegistry &r = registry();
    // Allows a language to be defined even when registerLanguages has not run.
    if (!r.languagePropertyValues)
        r.languagePropertyValues = std::make_unique<PropertyValueList>(false);
    const QString p = QStringLiteral("Text Editor/Indent/") + language;
    const QString g = language + QStringLiteral(" Settings");
    const QStringList noYes{QStringLiteral("No"), QStringLiteral("Yes")};

    auto range = [&](const char *key, const char *shortName, const char *description, int minimum, int maximum,
                     int defaultValue, const char *units) {
        auto *c = new PropertyClass(p + QLatin1String(key), PropertyClass::IntegerRange, minimum, maximum, g,
                                    QString::fromLatin1(shortName), QString::fromLatin1(description), defaultValue);
        c->setUnits(QString::fromLatin1(units));
        return c;
    };
    auto choice = [&](const char *key, const char *shortName, const char *description, int type,
                      const QStringList &entries, const char *defaultValue) {
        return new PropertyClass(p + QLatin1String(key), type, entries, g, QString::fromLatin1(shortName),
                                 QString::fromLatin1(description), QString::fromLatin1(defaultValue));
    };
    auto text = [&](const char *key, const char *shortName, const char *description, int type) {
        return new PropertyClass(p + QLatin1String(key), type, g, QString::fromLatin1(shortName),
                                 QString::fromLatin1(description), QString());
    };

    auto record = std::make_unique<DocumentProperties>();
    // This table and classes run in parallel: entry i here is the record's field for entry i
    // there. A new setting needs the same position in both, and the loop count of 9 has to grow
    // with them.
    PropertyValue *DocumentProperties::*const members[] = {
        &DocumentProperties::tabSize,           &DocumentProperties::indentSize,
        &DocumentProperties::useTabs,           &DocumentProperties::indentMode,
        &DocumentProperties::indentOpeningBrace, &DocumentProperties::indentClosingBrace,
        &DocumentProperties::indentContextLines, &DocumentProperties::keywords,
        &DocumentProperties::columnGuides};
    PropertyClass *const classes[] = {
        range("/Tab Size", "Tab Size", "The number of columns between tabstops.", 1, 32, 8, "columns"),
        range("/Size", "Indent Size", "The number of columns to indent a code block.", 1, 32, 2, "columns"),
        choice("/Use Tabs", "Use Tabs", "Insert tabs when indenting.", PropertyClass::Boolean, noYes, "No"),
        choice("/Indent Mode", "Indent Mode", "How to indent when a new line is inserted.",
               PropertyClass::Enumeration,
               {QStringLiteral("None"), QStringLiteral("Indent"), QStringLiteral("Smart")}, "Indent"),
        choice("/Open Brace", "Indent Opening Brace", "Indent the opening brace of compound statements.",
               PropertyClass::Boolean, noYes, "No"),
        choice("/Close Brace", "Indent Closing Brace", "Indent the closing brace of compound statements.",
               PropertyClass::Boolean, noYes, "No"),
        range("/Context Lines", "Indent Context", "The number of lines to use for context when indenting.", 1,
              100, 100, "lines"),
        text("/Keywords", "User-Defined Keywords", "Additional identifiers to highlight as keywords.",
             PropertyClass::StringList),
        text("/Column Guides", "Column Guide Columns", "The columns that guides are drawn for.",
             PropertyClass::String),
    };
    for (int i = 0; i < 9; ++i) {
        // Takes over the object made with new above. As ownedClasses is declared before
        // ownedValues, the class is destroyed after the value made from it.
        r.ownedClasses.emplace_back(classes[i]);
        r.ownedValues.push_back(std::make_unique<EnvironmentPropertyValue>(classes[i]));
        // The vector owns the value through a pointer, so its address stays the same when the
        // vector grows, and the record and the list can both keep it.
        EnvironmentPropertyValue *value = r.ownedValues.back().get();
        (*record).*members[i] = value;
        r.languagePropertyValues->appendUnique(value);
    }
    // The pointer has to be read before the move below, which leaves record empty.
    r.languageSettings.insert(language, record.get());
    r.ownedRecords.push_back(std::move(record));
}

DocumentProperties *VeskCodeEdit::languageSettings(const QString &language)
{
    // Null for a language that was never defined, so callers need a test such as the one in
    // applyLanguageSettings.
    return registry().languageSettings.value(language, nullptr);
}

PropertyValueList *VeskCodeEdit::languagePropertyValues()
{
    return registry().languagePropertyValues.get();
}

// Compares the end of the name with case respected: "main.cpp" is "C and C++", but "MAIN.CPP" is
// "Default", and so is "list.hpp" because that suffix is not listed. Parser lookup lower-cases its
// extension, so parser and settings are chosen independently.
QString VeskCodeEdit::languageOfName(const QString &name)
{
    const auto endsWithAny = [&name](std::initializer_list<const char *> suffixes) {
        for (const char *suffix : suffixes)
            if (name.endsWith(QLatin1String(suffix), Qt::CaseSensitive))
                return true;
        return false;
    };
    if (endsWithAny({".java"}))
        return QStringLiteral("Java");
    if (endsWithAny({".c", ".h", ".cpp", ".cxx", ".cc"}))
        return QStringLiteral("C and C++");
    if (endsWithAny({".s", ".asm", ".inc"}))
        return QStringLiteral("Assembly Language");
    return QStringLiteral("Default");
}

QMap<QString, CodeTemplate> &VeskCodeEdit::templateMap()
{
    // Hands out the shared map itself, not a copy, so a change made through the reference changes
    // the templates for the whole program.
    return registry().templates;
}

void VeskCodeEdit::loadTemplates(const QStringList &entries)
{
    QMap<QString, CodeTemplate> &templates = registry().templates;
    // Loading replaces the whole set, so templates missing from entries are gone afterwards.
    templates.clear();
    // With 7 entries the loop takes the triples at 0 and 3 and stops at 6, because 6 + 2 is not
    // below 7. When a key sequence occurs twice, the later triple wins.
    for (qsizetype i = 0; i + 2 < entries.size(); i += 3)
        templates.insert(entries.at(i), CodeTemplate{entries.at(i), entries.at(i + 1), entries.at(i + 2)});
}

void VeskCodeEdit::setFilePath(const Path &path, bool onDisk)
{
    // The base class has to take the new name first, since applyLanguageSettings reads it back
    // through path().
    CodeEdit::setFilePath(path, onDisk);
    const QString extension = path.extension(false);
    // The parser is chosen before applyLanguageSettings runs, because that hands the user's
    // keywords to parser(); in the other order they would go to the previous one. An extension
    // nobody registered passes null.
    setParser(parserForExtension(extension));
    setSyntaxChecker(syntaxCheckerForExtension(extension));
    // The debug path follows the document's name, so a caller that needs a different one has to
    // set it after this call.
    setDebugPath(path);
    applyLanguageSettings();
}

void VeskCodeEdit::applyLanguageSettings()
{
    const QString language = languageOfName(this->path().path());
    // Set ahead of the record lookup, so it is right even when no settings are defined.
    m_assemblyLanguage = language == QLatin1String("Assembly Language");
    DocumentProperties *record = languageSettings(language);
    if (!record)
        record = languageSettings(QStringLiteral("Default"));
    // Stored even when it is null, which happens when neither the language nor "Default" is
    // defined; users of documentProperties() have to allow for that.
    m_documentProperties = record;
    if (!record)
        return;
    // The values are copied, so a changed setting reaches this editor's options only when this
    // method runs again.
    options.tabSize = record->tabSize->intValue();
    options.indentSize = record->indentSize->intValue();
    options.useTabs = record->useTabs->intValue() != 0;
    options.indentMode = record->indentMode->intValue();
    options.indentOpeningBrace = record->indentOpeningBrace->boolValue();
    options.indentClosingBrace = record->indentClosingBrace->boolValue();
    options.indentContextLines = record->indentContextLines->intValue();
    options.keywords = record->keywords->stringListValue();

    // Comma, semicolon and colon all separate columns, and empty pieces are dropped: "80,,100;120"
    // gives guides at 80, 100 and 120.
    static const QRegularExpression separators(QStringLiteral("[,;:]"));
    QList<int> guides;
    const QStringList pieces = record->columnGuides->valueText().split(separators, Qt::SkipEmptyParts);
    // A piece that is not a decimal number becomes 0, which is what toInt returns on failure; it
    // is not left out.
    for (const QString &piece : pieces)
        guides.append(piece.toInt(nullptr, 10));
    options.columnGuides = guides;

    // The parser is shared, so the keywords applied last hold for every editor using it.
    if (parser())
        parser()->setUserKeywords(options.keywords);
}

// --- operations the debugger integration, source navigation and HTML formatting fill in

void VeskCodeEdit::addContextMenuItems(QMenu *) {}
