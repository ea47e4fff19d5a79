/*
 * Provides the dialogs that edit a property value outside its row, and the registry that maps a
 * property type code to its dialog. The map is reached through propertyEditorRegistry, whose first
 * call also arranges the clean-up at application exit. The registry owns the dialogs entered in
 * it, so a caller hands one over and must not delete it.
 */
#include "ui/options/PropertyEditor.h"

#include "ui/dialogs/QPathListEdit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PropertyEditor::PropertyEditor(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
}

PropertyEditor::~PropertyEditor() = default;

PropertyPathEditDialog::PropertyPathEditDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : PropertyEditor(parent, name, modal, flags)
{
    setFixedSize(500, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    m_pathEdit = new QPathListEdit(this);
    layout->addWidget(m_pathEdit);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

PropertyPathEditDialog::~PropertyPathEditDialog() = default;

namespace {

QMap<int, PropertyEditor *> registry;

// The registered dialogs have no parent: they go with the application, before the toolkit is gone.
void freeRegistry()
{
    // The map is emptied before the dialogs are deleted, so a look-up made while one is being
    // destroyed finds no half-dead entry.
    const QMap<int, PropertyEditor *> editors = std::exchange(registry, {});
    qDeleteAll(editors);
}

} // namespace

QMap<int, PropertyEditor *> &propertyEditorRegistry()
{
    // A function-local static runs its initializer once, so the post routine is added a single
    // time however often the registry is asked for.
    static const bool cleanup = [] {
        qAddPostRoutine(freeRegistry);
        return true;
    }();
    Q_UNUSED(cleanup);
    return registry;
}

void registerPropertyEditor(int type, PropertyEditor *editor)
{
    QMap<int, PropertyEditor *> &map = propertyEditorRegistry();
    // Registering the same dialog again must not delete it, or the map would keep a dangling
    // pointer.
    if (PropertyEditor *old = map.value(type, nullptr); old && old != editor)
        delete old;
    map.insert(type, editor);
}
