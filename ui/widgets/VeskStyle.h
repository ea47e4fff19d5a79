#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class QToolBar;

// The IDE's widget style over the toolkit's "Windows" style: flat menus, menu bar, tool bars,
// tool buttons, tool-bar combo boxes, title bars, tree branches, headers and status-bar sections
// with one fixed blue highlight scheme.
class VeskStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Own flag of PE_PanelButtonTool: the outline of an auto-raise button without its fill.
    static constexpr unsigned outlineOnlyFlag = 0x80000000u;

    VeskStyle();
    ~VeskStyle() override;

    // Start-up rule: the style is installed unless the program's path as started holds "nostyle".
    static bool wantedFor(const QString &programPath);
    // A combo box with no parent, in a tool bar, or whose object name begins with '<'.
    static bool isFlatComboBox(const QWidget *widget);
    // Every menu the style polishes is checkable (a check column at least 22 pixels wide), whether
    // or not it holds checkable entries; a menu whose "checkable" property is false is not.
    static bool isCheckableMenu(const QWidget *menu);

    // A tool bar inside a window's pane, drawn without a frame: no frame width, no panel. Where
    // this style is not the program's, a style sheet takes it off.
    static void setFrameless(QToolBar *toolBar);
    static bool isFrameless(const QWidget *widget);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // The tool-bar extension button's icon from the base style's pictures; a null icon for any
    // other pixmap, or where the toolkit has not got them.
    static QIcon toolBarExtensionIcon(StandardPixmap pixmap, bool rightToLeft);

    // The style's own message-box images (32 × 32, 31 × 32 and 32 × 32).
    static QPixmap messageBoxPixmap(StandardPixmap pixmap);

private:
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawToolButtonLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawBranch(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawFlatComboBox(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawTitleBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;

    // The base style's icons by pixmap and direction: each tool bar and tab group asks for the same
    // few, which the base style would read from its image files every time.
    mutable QHash<int, QIcon> m_standardIcons;
};
