#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The IDE's font chooser: family, style and size lists each driven by a name field, a script
// choice, strike-out and underline, and a sample. In fixed-pitch-only mode only fixed-pitch
// families are offered. A modeless dialog shows Apply and Close instead of OK and Cancel.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    FontDialog(bool fixedPitchOnly, QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
               Qt::WindowFlags flags = {});
    ~FontDialog() override;

    static QFont getFont(bool *ok, const QFont *initial, bool fixedPitchOnly = false, QWidget *parent = nullptr,
                         const char *name = nullptr);
    static QFont getFont(bool *ok, const QFont &initial, bool fixedPitchOnly = false, QWidget *parent = nullptr,
                         const char *name = nullptr);

    QFont font() const;
    // Selects f in the lists (hides QWidget::setFont, as the dialog's own font never changes).
    void setFont(const QFont &f);

    // Splits "foundry-family" or "family [foundry]" into lower-case parts.
    static void parseFontName(const QString &name, QString &foundry, QString &family);

    QLineEdit *familyField() const;
    QLineEdit *styleField() const;
    QLineEdit *sizeField() const;
    QListWidget *familyList() const;
    QListWidget *styleList() const;
    QListWidget *sizeList() const;
    QComboBox *scriptBox() const;
    QLineEdit *sampleField() const;
    QCheckBox *strikeOutBox() const;
    QCheckBox *underlineBox() const;
    QPushButton *acceptButton() const;
    QPushButton *closeButton() const;
    QString currentSize() const;

signals:
    void fontSelected(const QFont &font);
    void fontHighlighted(const QFont &font);

protected:
    virtual void updateFamilies();
    virtual void updateStyles();
    virtual void updateSizes();
    virtual void updateScripts();
    bool eventFilter(QObject *object, QEvent *event) override;

protected slots:
    void sizeChanged(const QString &text);

private slots:
    void familyHighlighted(const QString &family);
    void familyHighlighted(int index);
    void scriptHighlighted(const QString &script);
    void scriptHighlighted(int index);
    void styleHighlighted(const QString &style);
    void sizeHighlighted(const QString &size);
    void updateSample();
    void emitSelectedFont();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
