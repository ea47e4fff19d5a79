#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

class QPathListEdit;

// A dialog that edits one value held as text: the base of the editors registered for a property
// type. The base has no widgets.
class PropertyEditor : public QDialog
{
    Q_OBJECT

public:
    explicit PropertyEditor(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                            Qt::WindowFlags flags = {});
    ~PropertyEditor() override;

    virtual void setValue(const QString &text) { m_value = text; }
    virtual QString value() const { return m_value; }

private:
    QString m_value;
};

// The list dialog of string-list properties: a path list editor with OK and Cancel. Its user
// reads and writes the editor directly.
class PropertyPathEditDialog : public PropertyEditor
{
    Q_OBJECT

public:
    explicit PropertyPathEditDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                                    Qt::WindowFlags flags = {});
    ~PropertyPathEditDialog() override;

    QPathListEdit *pathEdit() const { return m_pathEdit; }

private:
    QPathListEdit *m_pathEdit;
};

// The editor dialogs registered by property type code. Entries are never removed; the dialogs
// live until the program ends (freed with the application).
QMap<int, PropertyEditor *> &propertyEditorRegistry();
// Registers a dialog for a type, replacing (and freeing) an earlier one.
void registerPropertyEditor(int type, PropertyEditor *editor);
