#pragma once

#include "editors/codeedit/CodeEditColorScheme.h"
#include "ui/dialogs/PropertyAcceptorInterface.h"
#include "ui/settings/widgets/WidgetInitializer.h"

#include <QWidget>

class EditorOptionsHost;
class ColorPushButton;
class QComboBox;
class QListWidget;
class QToolButton;

// The page "Color Schemes": the scheme of the code editors, edited as a working copy loaded from
// "Text Editor/Color Scheme" when the options dialog is made and written back on OK (whether or
// not the page was shown). A built-in scheme chosen in the combo box replaces the working copy.
class EditorColorSchemeOptions : public QWidget, public WidgetInitializer, public PropertyAcceptorInterface
{
    Q_OBJECT

public:
    // Without a host the page has no editor services: a plain expansion editor, no built-in schemes.
    explicit EditorColorSchemeOptions(QWidget *parent, EditorOptionsHost *host = nullptr);
    ~EditorColorSchemeOptions() override;

    void initialize() override;
    void accept() override;

    const CodeEditColorScheme &scheme() const { return m_scheme; }
    int currentElement() const { return m_currentElement; }

    // The controls, once the page is built.
    QComboBox *schemeBox() const { return m_schemeBox; }
    QListWidget *elementList() const { return m_elements; }
    ColorPushButton *selectionButton() const { return m_selection; }
    ColorPushButton *backgroundButton() const { return m_background; }
    ColorPushButton *foregroundButton() const { return m_foreground; }
    ColorPushButton *elementBackgroundButton() const { return m_elementBackground; }
    QToolButton *fontButton(int style) const;

private slots:
    void selectColorScheme(int index);
    void selectElement(int index);
    void selectSelectionColor(const QColor &color);
    void selectDefaultBackgroundColor(const QColor &color);
    void selectForegroundColor(const QColor &color);
    void selectBackgroundColor(const QColor &color);
    void selectBold(bool on);
    void selectItalic(bool on);
    void selectUnderline(bool on);

private:
    void setStyleBit(int bit, bool on);

    EditorOptionsHost *m_host;
    CodeEditColorScheme m_scheme;
    int m_currentElement = 0;
    QComboBox *m_schemeBox = nullptr;
    QListWidget *m_elements = nullptr;
    ColorPushButton *m_selection = nullptr;
    ColorPushButton *m_background = nullptr;
    ColorPushButton *m_foreground = nullptr;
    ColorPushButton *m_elementBackground = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
};
