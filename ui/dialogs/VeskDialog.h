#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

#include <memory>

class EnvironmentPropertyValue;
class PropertyClass;
class QBoxLayout;
class QPushButton;

// Base of the larger dialogs: a dialog with a size grip that remembers where the user left it.
// With a geometry name the geometry lives in the internal setting "Environment/<name>/Geometry",
// read at construction and written whenever the dialog is closed (OK, Cancel or the title bar).
class VeskDialog : public QDialog
{
    Q_OBJECT

public:
    // Without a stored geometry the dialog takes defaultSize, placed from the parent's size; the
    // parent must then be non-null.
    VeskDialog(QWidget *parent, const char *name, bool modal, const char *geometryName,
               const QSize &defaultSize, Qt::WindowFlags flags = {});
    ~VeskDialog() override;

    // Null without a geometry name.
    EnvironmentPropertyValue *geometrySetting() const { return m_geometry; }

    // The rectangle a stored text stands for; null for anything but four decimal integers.
    static QRect storedRect(const QString &text);
    // Default place: defaultSize with left and top half the parent's spare width and height.
    static QRect defaultRect(const QWidget *parent, const QSize &defaultSize);
    // Where a dialog opens: the stored rectangle (the default when it is null or lies on no
    // screen), cut to the desktop.
    static QRect placement(const QRect &stored, const QWidget *parent, const QSize &defaultSize);

public slots:
    void accept() override;
    void reject() override;

private:
    void storeGeometry();

    EnvironmentPropertyValue *m_geometry = nullptr;
    // Used only when there is no settings object to keep them.
    std::unique_ptr<PropertyClass> m_ownClass;
    std::unique_ptr<EnvironmentPropertyValue> m_ownValue;
};

// "OK", the default button, and "Cancel" appended to the row, accepting and rejecting the dialog;
// the OK button is returned, the Cancel button stored in cancel when given.
QPushButton *addOkCancel(QBoxLayout *row, QDialog *dialog, QPushButton **cancel = nullptr);
