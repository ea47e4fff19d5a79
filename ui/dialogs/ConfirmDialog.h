#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class PropertyValue;

// A yes/no question under a warning icon, with a check box (by default "Display this warning
// next time") bound to a Boolean setting that means: ask. With the setting false confirm()
// answers yes without asking. The check box's state is stored only when the user answers yes, so
// a question that was declined or closed is asked again next time.
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    ConfirmDialog(const QString &caption, const QString &text, const QString &checkBoxText,
                  PropertyValue *setting, QWidget *parent = nullptr);

    static bool confirm(const QString &caption, const QString &text, const QString &checkBoxText,
                        PropertyValue *setting, QWidget *parent = nullptr);
    static bool confirm(const QString &caption, const QString &text, PropertyValue *setting,
                        QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

public slots:
    void yesClicked();
    void noClicked();
    void stateChanged(int state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    PropertyValue *m_setting;
    QCheckBox *m_checkBox = nullptr;
    QPushButton *m_yes;
    QPushButton *m_no;
    bool m_ask = true;
};
