#pragma once

#include <QDialog>

class FindInterface;
class FindStringComboBox;
class PropertyCheckBox;
class QPushButton;

// The small find dialog of read-only text views. Its four options are the editor's shared find
// settings; it stays open after each search until Cancel or the close button.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(FindInterface *target, QWidget *parent = nullptr, const char *name = nullptr);

    FindStringComboBox *findBox() const { return m_findBox; }
    QPushButton *findNextButton() const { return m_findNext; }
    PropertyCheckBox *option(int index) const { return index >= 0 && index < 4 ? m_options[index] : nullptr; }

public slots:
    void findClicked();
    void findStringChanged(const QString &text);

private:
    FindInterface *m_target;
    FindStringComboBox *m_findBox;
    QPushButton *m_findNext;
    PropertyCheckBox *m_options[4] = {};
};
