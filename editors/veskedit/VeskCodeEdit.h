#pragma once

#include "editors/codeedit/CodeEdit.h"
#include "editors/codeedit/CodeEditColorScheme.h"
#include "foundation/DebugModes.h"
#include "foundation/Path.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CodeEditParser;
class CodeSyntaxChecker;
class EditorLanguageRegistrar;
class PropertyValue;
class PropertyValueList;
class QAction;
class QContextMenuEvent;
class QMenu;
struct SourceSymbol;
class WidgetStrip;
class VeskPopupMenu;

// The settings of one editor language, as environment setting values (never owned here).
struct DocumentProperties
{
    PropertyValue *tabSize = nullptr;
    PropertyValue *indentSize = nullptr;
    PropertyValue *useTabs = nullptr;
    PropertyValue *indentMode = nullptr;
    PropertyValue *indentOpeningBrace = nullptr;
    PropertyValue *indentClosingBrace = nullptr;
    PropertyValue *indentContextLines = nullptr;
    PropertyValue *keywords = nullptr;
    PropertyValue *columnGuides = nullptr;
};

// A code template: what the user types, what it is, and the text it expands to ("|" marks the
// caret, "\n" separates lines).
struct CodeTemplate
{
    QString keySequence;
    QString description;
    QString expansion;
};

// The editor the IDE opens for every text document. It picks the colouring parser, the syntax
// checker and the language settings by the document's name, follows the environment settings and
// offers the IDE's commands in its context menu. The parser and checker registries, the language
// settings, the templates and the colour scheme are shared by all editors.
//
// Sources: VeskCodeEdit.cpp (construction, registries, languages), VeskCodeEditSettings.cpp
// (settings, colour schemes, font) and VeskCodeEditMenu.cpp (context menu).
class VeskCodeEdit : public CodeEdit
{
    Q_OBJECT

public:
    // The editors' fourth debug mode beside the debugger's: the disassembly of a program file,
    // whose lines no debugger session knows.
    static constexpr DebugModes::debugMode StaticDisassemblyMode = DebugModes::debugMode(3);
    // The item of "&None" in the syntax highlighting menu.
    static constexpr int NoParserId = 0x9999;

    VeskCodeEdit(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags f = {},
                 DebugModes::debugMode mode = DebugModes::SourceMode);
    ~VeskCodeEdit() override;

    // --- class-wide registries. Extensions are stored as given; lookups lower-case the
    // extension, so only lower-case registrations are found.
    static void registerParser(const QStringList &extensions, const QString &name, CodeEditParser *parser);
    static void registerSyntaxChecker(const QStringList &extensions, const QString &name,
                                      CodeSyntaxChecker *checker);
    static CodeEditParser *parserForExtension(const QString &extension);
    static CodeSyntaxChecker *syntaxCheckerForExtension(const QString &extension);
    // Menu names in code-unit order.
    static QStringList parserNames();
    static CodeEditParser *parserForName(const QString &name);
    static QList<CodeEditParser *> parserList();
    static QList<CodeSyntaxChecker *> checkerList();
    static QStringList checkerNames();
    // The registrar the main window hands its languages to; the objects live as long as the program.
    static EditorLanguageRegistrar &languageRegistrar();

    // Defines the settings of "Default", "Java", "C and C++" and "Assembly Language"; start-up
    // calls it once the environment settings exist and before any editor is made.
    static void registerLanguages();
    static void defineLanguageProperties(const QString &language);
    static DocumentProperties *languageSettings(const QString &language);
    // Every language setting in definition order, for the options dialog's "Languages" page.
    static PropertyValueList *languagePropertyValues();
    // The language of a document name: "Java", "C and C++", "Assembly Language" or "Default".
    static QString languageOfName(const QString &name);
    static QMap<QString, CodeTemplate> &templateMap();
    // Triples of key sequence, description and expansion; an incomplete last triple is ignored.
    static void loadTemplates(const QStringList &entries);

    // Colour schemes as the string list of the setting "Text Editor/Color Scheme".
    static CodeEditColorScheme readColorScheme(const QStringList &list);
    static QStringList writeColorScheme(const CodeEditColorScheme &scheme);

    DebugModes::debugMode debugMode() const { return m_debugMode; }
    bool hasDebugMode(DebugModes::debugMode mode) const { return m_debugMode == mode; }
    DocumentProperties *documentProperties() const { return m_documentProperties; }
    bool isAssemblyLanguage() const { return m_assemblyLanguage; }
    VeskPopupMenu *includeFilesMenu() const { return m_includeFilesMenu; }
    VeskPopupMenu *functionsMenu() const { return m_functionsMenu; }
    bool caretEnabled() const { return m_caretEnabled; }

    // Picks parser, checker and language settings for the new name.
    void setFilePath(const Path &path, bool onDisk) override;
    void applyLanguageSettings();
    // Turns the environment settings into this editor's state and the class-wide state.
    void applySettings();
    // Changes the font and stores it as the editors' font, so every source editor takes it.
    void setFont(const QFont &font);

    // Added operations.
    virtual Path debugPath() const { return m_debugPath; }
    virtual void setDebugPath(const Path &path) { m_debugPath = path; }
    virtual void markErrorLines();
    // Called while the context menu is built; subclasses add their items.
    virtual void addContextMenuItems(QMenu *menu);

    // --- debugger integration (VeskCodeEditDebug.cpp): the line marks come from the debugger while
    // debugging and from the breakpoints window otherwise, cached in the lines' flags until cleared.
    int lineMarkKind(int line, QCodeLine *record) override;
    void setLineMarkKind(int line, int kind) override;
    int lineNumberDigits() override { return 8; }
    int lineNumberValue(int line) override;
    void linesChanged() override;
    void clearBreakpointMarks();

    // The context menu for the caret position, a child of this editor; the caller deletes it.
    // The five actions that show the word keep it until resetContextMenuArguments.
    VeskPopupMenu *buildContextMenu();
    static void resetContextMenuArguments();

public slots:
    // The lines the build log holds errors for are marked again.
    void markBuildMessages() { markErrorLines(); }
    // Debugger commands on the expression at the caret.
    void runScript();
    void addToWatch();
    void removeFromWatch();
    void locateMemory();
    void quickWatch();
    void setExpressionBreakpoint();
    // Source navigation.
    void findNextFunction();
    void findPrevFunction();
    void goToDefinition();
    void goToDeclaration();
    // HTML formatting.
    void bold();
    void italic();
    void underline();
    void superscript();
    void subscript();
    void bulletList();
    void numberedList();
    void listItem();
    void horizontalLine();
    void heading1();
    void heading2();
    void heading3();
    void heading4();
    void heading5();
    void heading6();
    void preview();

    void increaseTextSize() override;
    void decreaseTextSize() override;

protected slots:
    // Every setting change re-applies every setting, whatever the key.
    void settingChanged(const QString &key);
    void includeFilesMenuAboutToShow();
    void gotoFunctionMenuAboutToShow();

private slots:
    void setSyntaxHighlight(int id);
    void setLineNumberingMode(int mode);
    void openIncludeFile(int id);

public:
    // ---- navigation, templates, HTML and editing hooks (VeskCodeEditNavigation.cpp,
    // VeskCodeEditHtml.cpp)
    // The functions of the document's text (whatever its name says).
    // The document's functions by the registered symbols (SourceSymbols); none without them.
    QList<SourceSymbol> parseFunctions() const;
    // Name to line (from 0) as the function menu lists them: C and C++ functions for "c", "cpp"
    // and "cxx" documents, labels for "asm" and "s" ones, nothing for others.
    QMap<QString, int> functionMap() const;
    // The file an #include name opens: the document's folder, the project's include directories,
    // then the installation's include folder; empty when none has the file.
    QString findIncludeFile(const QString &name, bool system) const;
    // Wraps the selection (or the word at the caret) in the tag, or removes the tag around it.
    void toggleHtmlTag(const QString &tag);
    bool expandTemplateWord(const QString &word, int start, int end) override;
    bool checkEditable() override;
    void writeTo(QIODevice *device) override;
    bool isActionEnabled(int code) override;
    WidgetStrip *miniToolbar() const;

public slots:
    void find() override;
    void replace() override;

protected:
    void selectionReleased(const QPoint &globalPosition) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Dropped files open in their editors; project explorer rows without a file are refused; any
    // other drag is text for the document.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void goToSymbol(bool definition);
    bool routeToFindWindow(bool replacing);
    void stripTrailingBlanks();
    QPointer<WidgetStrip> m_miniToolbar;
    // ---- end navigation

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Runs the menu modally at a global position; tests replace it.
    virtual void execContextMenu(QMenu *menu, const QPoint &globalPosition);

private:
    void storeFont();

    DebugModes::debugMode m_debugMode;
    DocumentProperties *m_documentProperties = nullptr;
    VeskPopupMenu *m_includeFilesMenu = nullptr;
    VeskPopupMenu *m_functionsMenu = nullptr;
    bool m_assemblyLanguage = false;
    Path m_debugPath;
};
