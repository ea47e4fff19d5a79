#include "editors/codeedit/CodeEditColorScheme.h"

namespace {

// One built-in scheme as text: colours by name, "" for Automatic, a trailing "B" or "I" for bold
// or italic.
struct SchemeRow
{
    const char *name;
    const char *background;
    const char *selection;
    const char *elements[CodeEditColorScheme::ElementCount];
};

constexpr SchemeRow schemeRows[] = {
    {"Ferrovane Standard", "", "#d0d0d0",
     {"", "#ff0000", "#008000 I", "#000080 B", "#808080", "#800080", "#008080", "#000000", "#000080", "#000000 B"}},
    {"Ferrovane High Contrast", "", "",
     {"", "#ff0000", "#008000 I", "#000080 B", "#808080", "#800080", "#008080", "#000000", "#000080", "#000000 B"}},
    {"Microsoft Visual C++", "", "",
     {"", "#ff0000", "#008000", "#0000ff", "#808080", "#800080", "#008080", "", "#000080", " B"}},
    {"Borland C++Builder", "", "",
     {"#000000", "", "#000080 I", "#000000 B", "#000000", "", "#008000", "", "", "#000000 B"}},
    {"Borland C++ 3.x", "#000080", "#c0c0c0",
     {"#ffff00", "#00ffff", "#c0c0c0", "#ffffff", "#808080", "#ffffff", "#00ff00", "#ffffff", "#ffffff", "#ffff00 B"}},
    {"Project Builder", "", "#bfd8fa",
     {"", "#891315", "#236e25", "#700f50", "#808080", "", "#683821", "", "#700f50", "#000000 B"}},
    {"Green Fields", "#00a000", "#ff0000",
     {"#ffffff", "#ffffff B", "#00ffff", "#c0ffc0 B", "#ffffff", "#ffffff", "#ffff40", "#ffff40", "#ffffff",
      "#ffffff B"}},
    {"DEC VT100", "#000000", "#00ff00",
     {"#00ff00", "#00ff00", "#008000", "#00ff00 B", "#008000", "#00ff00", "#00ff00", "#00ff00", "#00ff00",
      "#00ff00 B"}},
    {"SlickEdit", "", "#d0d0d0",
     {"", "#008080", "#008000 I", "#800080 B", "#808080", "", "#808000", "#000000", "#000080", "#000000 B"}},
};

QColor colourOf(const char *text)
{
    const QString t = QString::fromLatin1(text).section(QLatin1Char(' '), 0, 0);
    return t.isEmpty() ? QColor() : QColor(t);
}

} // namespace

QString CodeEditColorScheme::elementName(int colourClass)
{
    static const char *const names[ElementCount] = {"Text",     "Literal",       "Comment",
                                                    "Keyword",  "Disassembly",   "XML Markup",
                                                    "Preprocessor Control", "Operator", "Register",
                                                    "Function"};
    return colourClass >= 0 && colourClass < ElementCount ? QString::fromLatin1(names[colourClass]) : QString();
}

namespace {

QList<CodeEditColorScheme> decodeSchemeRows()
{
    QList<CodeEditColorScheme> list;
    for (const SchemeRow &row : schemeRows) {
        CodeEditColorScheme s;
        s.name = QString::fromLatin1(row.name);
        s.defaultBackground = colourOf(row.background);
        s.selection = colourOf(row.selection);
        for (int i = 0; i < CodeEditColorScheme::ElementCount; ++i) {
            const QString e = QString::fromLatin1(row.elements[i]);
            s.elements[i].foreground = colourOf(row.elements[i]);
            s.elements[i].style = e.endsWith(QLatin1String(" B")) ? CodeEditColorScheme::Bold
                                  : e.endsWith(QLatin1String(" I")) ? CodeEditColorScheme::Italic
                                                                     : 0;
        }
        list << s;
    }
    return list;
}

} // namespace

QList<CodeEditColorScheme> builtInColorSchemes()
{
    // Every editor reads its scheme again at every change of a setting: the table is decoded once,
    // and each caller gets its own copy (shared until it is changed).
    static const QList<CodeEditColorScheme> schemes = decodeSchemeRows();
    return schemes;
}
