#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>

class QCheckBox;
class QPushButton;
class PropertyValue;
class EnvironmentPropertyValue;

// The text label of a message box.
class VeskMessageBoxLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VeskMessageBoxLabel(QWidget *parent);
};

// A message box with an icon, a text and up to three buttons, plus "&Don't show this dialog again"
// when a Boolean setting is given. Ticking it and answering stores the setting and the answer, so
// that warning() answers the same without showing anything from then on.
class VeskMessageBox : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Icon icon READ icon WRITE setIcon)
    Q_PROPERTY(QPixmap iconPixmap READ iconPixmap WRITE setIconPixmap)
    Q_PROPERTY(Qt::TextFormat textFormat READ textFormat WRITE setTextFormat)

public:
    enum Button { NoButton = 0, Ok = 1, Cancel = 2, Yes = 3, No = 4, Abort = 5, Retry = 6, Ignore = 7,
                  YesAll = 8, NoAll = 9, ButtonMask = 0xff,
                  Default = 0x100, Escape = 0x200, SuppressedAnswer = 0x400 };
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    Q_ENUM(Icon)

    VeskMessageBox(const QString &caption, const QString &text, Icon icon, int button0, int button1,
                   int button2, PropertyValue *setting = nullptr, QWidget *parent = nullptr,
                   const char *name = nullptr, bool modal = true, Qt::WindowFlags flags = {});
    ~VeskMessageBox() override;

    // Shows the warning box, or with a true setting returns the remembered answer at once: the
    // button the user pressed when silencing it, else the one marked SuppressedAnswer, else 0.
    static int warning(QWidget *parent, const QString &caption, const QString &text, int button0,
                       int button1 = 0, int button2 = 0, PropertyValue *setting = nullptr);
    // The same box with the information or critical icon and no setting.
    static int information(QWidget *parent, const QString &caption, const QString &text, int button0,
                           int button1 = 0, int button2 = 0);
    static int critical(QWidget *parent, const QString &caption, const QString &text, int button0,
                        int button1 = 0, int button2 = 0);

    static QString buttonText(int code);
    // The setting that keeps the answer given with a silencing setting; null without a store.
    static EnvironmentPropertyValue *answerSetting(PropertyValue *setting);

    QString text() const;
    void setText(const QString &text);
    Icon icon() const { return m_icon; }
    void setIcon(Icon icon);
    QPixmap iconPixmap() const;
    void setIconPixmap(const QPixmap &pixmap);
    Qt::TextFormat textFormat() const;
    void setTextFormat(Qt::TextFormat format);

    int buttonCount() const { return m_count; }
    QPushButton *button(int index) const { return index >= 0 && index < 3 ? m_buttons[index] : nullptr; }
    int buttonCode(int index) const { return index >= 0 && index < 3 ? m_codes[index] : 0; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QLabel *textLabel() const { return m_label; }

    // Sizes the box to its contents (width limited to its screen) and makes that the minimum.
    void adjustSize();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void buttonClicked();

private:
    struct Metrics { int bw, bh, n, border, spacing, cbW, cbH; };
    Metrics metrics() const;
    void sizeButtons();
    static int run(Icon icon, const char *name, QWidget *parent, const QString &caption, const QString &text,
                   int button0, int button1, int button2, PropertyValue *setting);

    VeskMessageBoxLabel *m_label;
    QLabel *m_iconLabel;
    int m_count = 0;
    Icon m_icon = NoIcon;
    int m_codes[3] = {0, 0, 0};
    int m_defaultIndex = -1;
    int m_escapeIndex = -1;
    QSize m_buttonSize{-1, -1};
    QPushButton *m_buttons[3] = {nullptr, nullptr, nullptr};
    QCheckBox *m_checkBox = nullptr;
    PropertyValue *m_setting;
    bool m_sized = false;
};
