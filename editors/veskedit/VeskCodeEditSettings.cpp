// The source editor's environment settings: applying them, following their changes, the stored
// colour scheme and the editors' font.

#include "editors/veskedit/VeskCodeEdit.h"

#include "editors/codeedit/CodeEditParser.h"
#include "foundation/PropertyClass.h"
#include "ui/base/DisplayPixmap.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

namespace {

// Null both without environment settings and when the setting has no value; callers test for it
// and keep what they have.
EnvironmentPropertyValue *editorSetting(EnvironmentSetting id)
{
    return environmentSettings ? environmentSettings->value(id) : nullptr;
}

// The font of an empty setting (or one still at its definition's family-only default).
QFont defaultEditorFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    // Qt tries the families in this order; the style hint guides its choice when neither is
    // installed.
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier")});
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    return font;
}

QFont storedEditorFont(const EnvironmentPropertyValue *value)
{
    const QString text = value->valueText();
    // A text equal to the definition's default counts as not set. Text that fromString() cannot
    // read ends in the same default font, so the caller gets a usable font in each case.
    if (text.isEmpty() || (value->propertyClass() && text == value->propertyClass()->defaultValue()))
        return defaultEditorFont();
    QFont font;
    if (!font.fromString(text))
        return defaultEditorFont();
    return font;
}

} // namespace

void VeskCodeEdit::applySettings()
{
    // Without settings (a program that defines none) the editor keeps what it has.
    if (!environmentSettings) {
        applyLanguageSettings();
        return;
    }
    using S = EnvironmentSetting;
    // These two helpers fall back to the value passed in, so a setting that is not defined leaves
    // the editor's present state as it is.
    const auto integer = [](S id, int current) {
        const EnvironmentPropertyValue *v = editorSetting(id);
        return v ? v->intValue() : current;
    };
    const auto boolean = [](S id, bool current) {
        const EnvironmentPropertyValue *v = editorSetting(id);
        return v ? v->boolValue() : current;
    };

    if (const EnvironmentPropertyValue *v = editorSetting(S::TextEditorInsertCaretStyle))
        options.insertCaretStyle = CodeEditOptions::caretStyleFromText(v->valueText());
    if (const EnvironmentPropertyValue *v = editorSetting(S::TextEditorOverwriteCaretStyle))
        options.overwriteCaretStyle = CodeEditOptions::caretStyleFromText(v->valueText());
    // The options are filled first; the setters further down then apply several of the same
    // settings to the view.
    options.lineNumbers = integer(S::TextEditorLineNumberMode, options.lineNumbers);
    options.errorHighlight = integer(S::TextEditorErrorHighlightMode, options.errorHighlight);
    options.ibeamCursor = boolean(S::TextEditorIbeamCursor, options.ibeamCursor);
    options.hideCursorWhenTyping = boolean(S::TextEditorHideCursorWhenTyping, options.hideCursorWhenTyping);
    options.showHorizontalScrollBar = boolean(S::TextEditorHScrollBar, options.showHorizontalScrollBar);
    options.showVerticalScrollBar = boolean(S::TextEditorVScrollBar, options.showVerticalScrollBar);
    options.expandTemplatesOnSpace = boolean(S::TextEditorAutoExpandTemplates, options.expandTemplatesOnSpace);
    options.virtualSpace = boolean(S::TextEditorEnableVirtualSpace, options.virtualSpace);
    options.editReadOnlyFiles = boolean(S::TextEditorEditReadOnly, options.editReadOnlyFiles);
    options.undoGrouping = integer(S::TextEditorUndoMode, options.undoGrouping);
    options.mateMatchingMode = integer(S::TextEditorMateMatchingMode, options.mateMatchingMode);

    if (const EnvironmentPropertyValue *v = editorSetting(S::TextEditorColorScheme))
        CodeEdit::setColorScheme(readColorScheme(v->stringListValue()));

    // The font comes from the setting, so it is not written back.
    if (const EnvironmentPropertyValue *v = editorSetting(S::TextEditorFont)) {
        const QFont font = storedEditorFont(v);
        // The qualified call goes round VeskCodeEdit::setFont(), which would store the font again
        // and so announce another setting change from within this one.
        if (font != mainFont())
            CodeEdit::setFont(font);
    }

    // The gutter is either 30 wide or absent. Without the setting, a gutter that is showing now
    // stays on.
    setIconGutterWidth(boolean(S::TextEditorIconGutter, iconGutterWidth() != 0) ? 30 : 0);
    // Line highlighting and the left and right margins have fixed fallbacks, off and 10, where the
    // neighbouring settings keep the present value.
    setHighlightLines(boolean(S::TextEditorHighlightLines, false));
    setMarginsEnabled(boolean(S::TextEditorMarginsEnabled, marginsEnabled()));
    setLeftMargin(integer(S::TextEditorMarginsLeft, 10));
    setRightMargin(integer(S::TextEditorMarginsRight, 10));
    setTopMargin(integer(S::TextEditorMarginsTop, topMargin()));
    setBottomMargin(integer(S::TextEditorMarginsBottom, bottomMargin()));
    setLineNumberMode(integer(S::TextEditorLineNumberMode, lineNumberMode()));
    setErrorHighlightMode(integer(S::TextEditorErrorHighlightMode, errorHighlightMode()));
    setDragDropEnabled(boolean(S::TextEditorDragDropEditing, dragDropEnabled()));
    setAutoSelect(boolean(S::TextEditorAutoSelect, autoSelect()));
    setUndoMode(integer(S::TextEditorUndoMode, undoMode()));

    setCursor(options.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    applyLanguageSettings();
    if (const EnvironmentPropertyValue *v = editorSetting(S::TextEditorCodeTemplates))
        loadTemplates(v->stringListValue(true));
}

// The argument is ignored: a change of any setting applies them all again.
void VeskCodeEdit::settingChanged(const QString &)
{
    // Remembered before the caret is hidden, because a caret that was off must stay off. It is
    // hidden while the settings are applied, since a new font or margin changes where it is drawn.
    const bool was = m_caretEnabled;
    setCaretVisible(false, caret());
    applySettings();
    setCaretVisible(was, caret());
    // Font and margins may have changed the room the text needs, so the scroll bars are laid out
    // again before the repaint.
    layoutScrollBars();
    update();
}

CodeEditColorScheme VeskCodeEdit::readColorScheme(const QStringList &list)
{
    // What a short list or a short entry leaves out comes from the default scheme.
    CodeEditColorScheme scheme = CodeEdit::builtInColorSchemes().first();
    if (list.isEmpty())
        return scheme;
    scheme.name = list.at(0);
    if (list.size() > 1)
        scheme.defaultBackground = colorFromName(list.at(1));
    if (list.size() > 2)
        scheme.selection = colorFromName(list.at(2));
    // Entry 0 is the name, 1 the default background, 2 the selection colour, and element k stands
    // at k + 3. A list of five entries therefore sets elements 0 and 1 and leaves the others at
    // the default scheme; entries past ElementCount are ignored.
    for (int k = 0; k < CodeEditColorScheme::ElementCount && k + 3 < list.size(); ++k) {
        const QStringList pieces = list.at(k + 3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        CodeEditColorScheme::Element &element = scheme.elements[k];
        // The pieces are style, foreground and background. An entry with just a style changes that
        // alone, and a style that is not a number becomes 0.
        if (pieces.size() > 0)
            element.style = pieces.at(0).toInt(nullptr, 10);
        if (pieces.size() > 1)
            element.foreground = colorFromName(pieces.at(1));
        if (pieces.size() > 2)
            element.background = colorFromName(pieces.at(2));
    }
    return scheme;
}

QStringList VeskCodeEdit::writeColorScheme(const CodeEditColorScheme &scheme)
{
    // Must keep the order that readColorScheme() expects: three leading entries, then one per
    // element with its pieces separated by commas.
    QStringList list{scheme.name, colorName(scheme.defaultBackground), colorName(scheme.selection)};
    for (const CodeEditColorScheme::Element &element : scheme.elements)
        list << QStringLiteral("%1,%2,%3")
                    .arg(element.style)
                    .arg(colorName(element.foreground), colorName(element.background));
    return list;
}

void VeskCodeEdit::setFont(const QFont &font)
{
    // An unchanged font is not stored again, which spares the open editors a needless setting
    // change.
    if (font == mainFont())
        return;
    // The font is in place before it is stored, so when the announced change comes back to this
    // editor, applySettings() finds it equal and does not set it again.
    CodeEdit::setFont(font);
    storeFont();
}

void VeskCodeEdit::increaseTextSize()
{
    const QFont before = mainFont();
    CodeEdit::increaseTextSize();
    // Compares the font instead of assuming a change, so nothing is written when the base class
    // left the size alone.
    if (mainFont() != before)
        storeFont();
}

void VeskCodeEdit::decreaseTextSize()
{
    const QFont before = mainFont();
    CodeEdit::decreaseTextSize();
    if (mainFont() != before)
        storeFont();
}

// The write announces a setting change, so every open source editor takes the font.
void VeskCodeEdit::storeFont()
{
    if (EnvironmentPropertyValue *v = editorSetting(EnvironmentSetting::TextEditorFont))
        v->setValue(mainFont());
}

void VeskCodeEdit::setLineNumberingMode(int mode)
{
    // The view is not touched here: applySettings() passes the stored mode to setLineNumberMode()
    // when the setting change arrives. Without such a setting, only the option changes.
    options.lineNumbers = mode;
    if (EnvironmentPropertyValue *v = editorSetting(EnvironmentSetting::TextEditorLineNumberMode))
        v->setValue(mode);
}

void VeskCodeEdit::setSyntaxHighlight(int id)
{
    // Tested before the range check, since this identifier stands for no parser and not for a
    // place in the list.
    if (id == NoParserId) {
        setParser(nullptr);
        return;
    }
    const QStringList names = parserNames();
    // An identifier outside the list leaves the present parser in place.
    if (id >= 0 && id < names.size())
        setParser(parserForName(names.at(id)));
}
