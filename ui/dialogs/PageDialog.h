#pragma once

#include "ui/dialogs/VeskDialog.h"

#include <QMap>

class QFrame;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// A dialog of pages: a column of page buttons on the left, the pages on the right, OK and Cancel
// below. Subclasses create each page as a child of pageStack() and add it under a name.
class PageDialog : public VeskDialog
{
    Q_OBJECT

public:
    PageDialog(QWidget *parent, const char *name, bool modal, const char *geometryName,
               const QSize &defaultSize, Qt::WindowFlags flags = {});
    ~PageDialog() override;

    QStackedWidget *pageStack() const { return m_stack; }
    // Adds a page button; a name that exists already adds nothing.
    void addPage(const QString &name, QWidget *page);
    // Shows the page of that name (white space simplified); an unknown name only releases the
    // current button.
    void showPage(const QString &name);
    QString currentPageName() const { return m_currentName; }
    QWidget *currentPage() const;
    QToolButton *pageButton(const QString &name) const { return m_buttons.value(name); }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected slots:
    void buttonClicked();

private:
    QStackedWidget *m_stack;
    QFrame *m_buttonFrame;
    QVBoxLayout *m_buttonLayout;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QMap<QString, QToolButton *> m_buttons;
    QMap<QToolButton *, QWidget *> m_pages;
    QToolButton *m_currentButton = nullptr;
    QString m_currentName;
};
