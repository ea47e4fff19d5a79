/*
 * Checks that a changed setting reaches open and new source editors, that font and line number
 * choices made in an editor go back to the store, and that templates and colour schemes are read
 * correctly from string lists. editor() connects an editor to the fixture's settings, setting()
 * gives the value to change, and stored() reads the store file, so a test can tell a default from
 * a stored value. Several checked values are static members of VeskCodeEdit or CodeEdit, so one
 * value serves all editors.
 */
#include "VeskEditTestSupport.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Stops at the first difference, so the failure message names the field or the index of the
// element class that differs.
testing::AssertionResult sameScheme(const CodeEditColorScheme &a, const CodeEditColorScheme &b)
{
    if (a.name != b.name)
        return testing::AssertionFailure() << "name " << a.name.toStdString() << " / " << b.name.toStdString();
    if (a.defaultBackground != b.defaultBackground || a.selection != b.selection)
        return testing::AssertionFailure() << "background or selection";
    for (int k = 0; k < CodeEditColorScheme::ElementCount; ++k) {
        const CodeEditColorScheme::Element &x = a.elements[k], &y = b.elements[k];
        // An invalid QColor, written as "Automatic", differs from any valid colour, black
        // included, so a lost "Automatic" shows up here.
        if (x.style != y.style || x.foreground != y.foreground || x.background != y.background)
            return testing::AssertionFailure() << "class " << k;
    }
    return testing::AssertionSuccess();
}

} // namespace

class VeskCodeEditSettingsTest : public VeskEditFixture
{
};

TEST_F(VeskCodeEditSettingsTest, SettingsReachOpenEditorsAndNewOnes)
{
    struct Case
    {
        const char *key;
        const char *value;
        // Must be false before the row's value is set and true afterwards. Rows that test static
        // state ignore the editor passed in.
        std::function<bool(VeskCodeEdit *)> holds;
    };
    // The rows build on each other, since nothing is reset between them: by the last row all the
    // earlier values are still set. A new row needs a value that differs from the one in force
    // when its turn comes.
    const Case cases[] = {
        {"Text Editor/Insert Caret Style", "Steady Block", [](VeskCodeEdit *e) { return e->options.insertCaretStyle == 1; }},
        {"Text Editor/Overwrite Caret Style", "Blinking Underline",
         [](VeskCodeEdit *e) { return e->options.overwriteCaretStyle == 4; }},
        {"Text Editor/Line Number Mode", "Every 10 Lines",
         [](VeskCodeEdit *e) { return e->lineNumberMode() == 3 && e->options.lineNumbers == 3; }},
        {"Text Editor/Error Highlight Mode", "Underline Error",
         [](VeskCodeEdit *e) { return e->errorHighlightMode() == 1 && e->options.errorHighlight == 1; }},
        {"Text Editor/Ibeam cursor", "No",
         [](VeskCodeEdit *e) { return !e->options.ibeamCursor && e->cursor().shape() == Qt::ArrowCursor; }},
        {"Text Editor/Hide Cursor When Typing", "Yes", [](VeskCodeEdit *e) { return e->options.hideCursorWhenTyping; }},
        {"Text Editor/HScroll Bar", "Hide", [](VeskCodeEdit *e) { return !e->options.showHorizontalScrollBar; }},
        {"Text Editor/VScroll Bar", "Hide", [](VeskCodeEdit *e) { return !e->options.showVerticalScrollBar; }},
        {"Text Editor/Auto Expand Templates", "Yes", [](VeskCodeEdit *e) { return e->options.expandTemplatesOnSpace; }},
        {"Text Editor/Enable Virtual Space", "Yes", [](VeskCodeEdit *e) { return e->options.virtualSpace; }},
        {"Text Editor/Edit Read Only", "No", [](VeskCodeEdit *e) { return !e->options.editReadOnlyFiles; }},
        {"Text Editor/Undo Mode", "Whole Of Last Insertion",
         [](VeskCodeEdit *e) { return e->options.undoGrouping == 2 && VeskCodeEdit::undoMode() == 2; }},
        {"Text Editor/Mate Matching Mode", "Never Match", [](VeskCodeEdit *e) { return e->options.mateMatchingMode == 0; }},
        {"Text Editor/Icon Gutter", "No", [](VeskCodeEdit *e) { return e->iconGutterWidth() == 0; }},
        {"Text Editor/Drag Drop Editing", "Yes", [](VeskCodeEdit *) { return VeskCodeEdit::dragDropEnabled(); }},
        {"Text Editor/Auto Select", "No", [](VeskCodeEdit *) { return !VeskCodeEdit::autoSelect(); }},
        {"Text Editor/Margins/Enabled", "Yes", [](VeskCodeEdit *) { return VeskCodeEdit::marginsEnabled(); }},
        {"Text Editor/Margins/Top", "7", [](VeskCodeEdit *) { return VeskCodeEdit::topMargin() == 7; }},
        {"Text Editor/Margins/Bottom", "3", [](VeskCodeEdit *) { return VeskCodeEdit::bottomMargin() == 3; }},
    };
    // Opened before any change, so it can't have picked up the new values when it was constructed.
    VeskCodeEdit *open = editor("open.c");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Without this check a row that names the default value would pass even if the setting had
        // no effect.
        EXPECT_FALSE(c.holds(open)) << "already so before the change";
        setting(QString::fromLatin1(c.key))->setValue(QString::fromLatin1(c.value));
        EXPECT_TRUE(c.holds(open)) << "the open editor follows the change";
        EXPECT_TRUE(c.holds(editor("new.c"))) << "a new editor starts with it";
    }
    // And back: the settings, not the editor, decide.
    setting("Text Editor/Icon Gutter")->setValue(QStringLiteral("Yes"));
    // The "No" row in the loop left the width at 0, so 30 shows that the open editor takes up the
    // gutter again.
    EXPECT_EQ(open->iconGutterWidth(), 30);
}

TEST_F(VeskCodeEditSettingsTest, ASettingChangeKeepsTheCaretAsItWas)
{
    VeskCodeEdit *e = editor("caret.c");
    e->setText(QStringLiteral("int x;"));
    // Both states are needed: applying settings with a forced visible caret would still pass for
    // true, and with a forced hidden one for false.
    for (bool visible : {true, false}) {
        e->setCaretVisible(visible);
        setting("Text Editor/Highlight Lines")->setValue(visible);
        EXPECT_EQ(e->caretEnabled(), visible);
    }
}

TEST_F(VeskCodeEditSettingsTest, OpeningEditorsStoresNoFont)
{
    VeskCodeEdit *e = editor("font.c");
    editor("other.c");
    // An unrelated change makes the open editors handle settingChanged, which must not write their
    // current font to the store.
    setting("Text Editor/Highlight Lines")->setValue(true);
    EXPECT_FALSE(stored("Text Editor/Font").isValid());
    // The size comes from the default font, as the line above shows that nothing is stored.
    EXPECT_EQ(e->mainFont().pointSize(), 10);

    // Setting the font the editor already has announces nothing and stores nothing.
    QSignalSpy changes(m_settings.get(), &EnvironmentSettings::settingChanged);
    e->setFont(e->mainFont());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(stored("Text Editor/Font").isValid());
}

TEST_F(VeskCodeEditSettingsTest, AFontTextThatDoesNotParseGivesTheDefaultFont)
{
    // Five fields with no usable size, an empty family before a size, and a family whose size is
    // not a number.
    for (const char *text : {"a,b,c,d,e", ",12", "Courier New,courier"}) {
        SCOPED_TRACE(text);
        setting("Text Editor/Font")->setValue(QString::fromLatin1(text));
        QFont font = editor("font.c")->mainFont();
        EXPECT_EQ(font.pointSize(), 10);
        EXPECT_EQ(font.families().value(0), "Courier New");
        // The fallback applies to the editor only; the text that failed to parse stays in the
        // store unchanged.
        EXPECT_EQ(stored("Text Editor/Font").toString(), QString::fromLatin1(text));
    }
}

TEST_F(VeskCodeEditSettingsTest, TextSizeChangesReachEveryEditorAndTheNextStart)
{
    VeskCodeEdit *a = editor("a.c");
    VeskCodeEdit *b = editor("b.txt");
    // One step is one point: 10 becomes 11 here, and the two steps down below, made in the other
    // editor, give 9.
    a->increaseTextSize();
    EXPECT_EQ(a->mainFont().pointSize(), 11);
    EXPECT_EQ(b->mainFont().pointSize(), 11);
    EXPECT_TRUE(stored("Text Editor/Font").isValid());
    b->decreaseTextSize();
    b->decreaseTextSize();
    EXPECT_EQ(a->mainFont().pointSize(), 9);

    QFont bigger = a->mainFont();
    bigger.setPointSize(14);
    b->setFont(bigger);
    EXPECT_EQ(a->mainFont().pointSize(), 14);

    // Destroys the open editors before it makes new settings, so a and b must not be used after
    // this call. The 14 below can then only come from the store.
    makeSettings();
    EXPECT_EQ(editor("c.c")->mainFont().pointSize(), 14);
}

TEST_F(VeskCodeEditSettingsTest, LineNumberingChoiceIsStoredForEveryEditor)
{
    VeskCodeEdit *a = editor("a.c");
    VeskCodeEdit *b = editor("b.c");
    // Called by name through the meta-object, which returns false if no such slot takes an int;
    // the checks below would then mean nothing, hence the assertion. Mode 2 is stored as the text
    // "Every 5 Lines".
    ASSERT_TRUE(QMetaObject::invokeMethod(a, "setLineNumberingMode", Q_ARG(int, 2)));
    EXPECT_EQ(stored("Text Editor/Line Number Mode").toString(), "Every 5 Lines");
    EXPECT_EQ(a->lineNumberMode(), 2);
    EXPECT_EQ(b->lineNumberMode(), 2);
}

TEST_F(VeskCodeEditSettingsTest, CodeTemplatesComeFromTheirSetting)
{
    editor("t.c");
    // Read in groups of three: key, description, expansion. These eleven strings make three full
    // groups and two left over, which are dropped. The second "for" group replaces the first.
    setting("Text Editor/Code Templates")
        ->setValue(QStringList{"for", "for loop", "for (|;;)\n{\n}", "if", "if", "if (|)", "for", "again", "for(|)",
                               "dangling", "no expansion"});
    const QMap<QString, CodeTemplate> &templates = VeskCodeEdit::templateMap();
    // QMap returns its keys sorted, so this order doesn't depend on the order in the list.
    EXPECT_EQ(templates.keys(), (QStringList{"for", "if"}));
    EXPECT_EQ(templates.value("for").description, "again");
    EXPECT_EQ(templates.value("for").expansion, "for(|)");
    EXPECT_EQ(templates.value("if").keySequence, "if");
}

TEST_F(VeskCodeEditSettingsTest, ColourSchemesSurviveWritingAndReading)
{
    for (const CodeEditColorScheme &scheme : CodeEdit::builtInColorSchemes()) {
        SCOPED_TRACE(scheme.name.toStdString());
        const QStringList list = VeskCodeEdit::writeColorScheme(scheme);
        // Name, default background and selection come first, then one entry per element class: 3 +
        // 10 = 13.
        ASSERT_EQ(list.size(), 13);
        EXPECT_TRUE(sameScheme(VeskCodeEdit::readColorScheme(list), scheme));
    }
    const QStringList standard = VeskCodeEdit::writeColorScheme(CodeEdit::builtInColorSchemes().first());
    // An entry holds style, foreground and background, separated by commas; "Automatic" stands for
    // an invalid QColor.
    EXPECT_EQ(standard.mid(0, 5), (QStringList{"Ferrovane Standard", "Automatic", "#d0d0d0",
                                               "0,Automatic,Automatic", "0,#ff0000,Automatic"}));
    // Index 5 is element class 2, after the three leading strings.
    EXPECT_EQ(standard.at(5), "2,#008000,Automatic");
}

TEST_F(VeskCodeEditSettingsTest, StoredSchemesMissingEntriesTakeTheDefaults)
{
    const CodeEditColorScheme defaults = CodeEdit::builtInColorSchemes().first();
    EXPECT_TRUE(sameScheme(VeskCodeEdit::readColorScheme({}), defaults));

    // Starts as a copy of the defaults and is changed step by step, so whatever is not assigned
    // below is expected to keep its default. The second comparison builds on the first.
    CodeEditColorScheme expected = defaults;
    expected.name = QStringLiteral("Mine");
    expected.defaultBackground = QColor(0, 0, 128);
    EXPECT_TRUE(sameScheme(VeskCodeEdit::readColorScheme({"Mine", "#000080"}), expected));

    // Class 0 lacks its background, class 1 is bad text, class 2 names only a style; the rest is
    // missing altogether.
    expected.selection = QColor(255, 255, 0);
    expected.elements[0].style = 1;
    expected.elements[0].foreground = QColor(255, 0, 0);
    // The bad number "x" gives style 0, but the rest of that entry still counts: green is read,
    // and "Automatic" clears the background.
    expected.elements[1].style = 0;
    expected.elements[1].foreground = QColor(0, 255, 0);
    expected.elements[1].background = QColor();
    expected.elements[2].style = 4;
    EXPECT_TRUE(sameScheme(
        VeskCodeEdit::readColorScheme({"Mine", "#000080", "#ffff00", "1,#ff0000", "x,#00ff00,Automatic", "4"}),
        expected));
}

TEST_F(VeskCodeEditSettingsTest, TheStoredSchemeColoursEveryEditor)
{
    VeskCodeEdit *e = editor("scheme.c");
    const CodeEditColorScheme green = CodeEdit::builtInColorSchemes().at(6);
    setting("Text Editor/Color Scheme")->setValue(VeskCodeEdit::writeColorScheme(green));
    // The scheme is static, so these checks read what all editors share rather than a copy held by
    // e.
    EXPECT_EQ(CodeEdit::colorScheme().defaultBackground, green.defaultBackground);
    EXPECT_EQ(CodeEdit::colorScheme().elements[3].style, green.elements[3].style);
    EXPECT_EQ(CodeEdit::colorScheme().selection, green.selection);

    // An empty list means the first built-in scheme, just as readColorScheme({}) returns it.
    setting("Text Editor/Color Scheme")->setValue(QStringList());
    e->applySettings();
    EXPECT_EQ(CodeEdit::colorScheme().defaultBackground, CodeEdit::builtInColorSchemes().first().defaultBackground);
}
