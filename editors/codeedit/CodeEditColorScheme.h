#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Font style, text and background colour for each of the ten colour classes, with the editor's
// background and selection colours. An invalid colour is "Automatic".
struct CodeEditColorScheme
{
    enum Style { Bold = 1, Italic = 2, Underline = 4 };
    static constexpr int ElementCount = 10;

    struct Element
    {
        int style = 0;
        QColor foreground;
        QColor background;
    };

    QString name;
    QColor defaultBackground;
    QColor selection;
    Element elements[ElementCount];

    // "Text", "Literal", ... by class.
    static QString elementName(int colourClass);
};

// The nine built-in schemes, the default first; a new list at every call.
QList<CodeEditColorScheme> builtInColorSchemes();
