#include "project/FileType.h"

#include "project/FileTypeHandler.h"
#include "project/FileTypeRegistry.h"
#include "ui/base/EmbeddedIcons.h"

#include "foundation/XMLDocument.h"

#include <QFile>

FileType::FileType(const QString &description, bool binary, uint32_t operations,
                   uint32_t defaultOperations, bool recent, FileTypeHandler *handler,
                   const QPixmap *icon)
    : m_description(description)
    , m_binary(binary)
    , m_icon(icon ? *icon : QPixmap())
    , m_operations(operations)
    , m_defaultOperations(defaultOperations)
    , m_recent(recent)
    , m_handler(handler)
{
}

FileType::~FileType() = default;

QPixmap FileType::icon() const
{
    // The default icon is taken when first asked for, so that types exist without a GUI.
    return m_icon.isNull() ? *iconDocument() : m_icon;
}

bool FileType::open(const Path &path, int extra)
{
    const uint32_t mask = m_operations & m_defaultOperations;
    if (mask & Disassemble)
        return disassemble(path, extra);
    if (mask & View)
        return view(path, extra);
    if (mask & Edit)
        return edit(path, extra);
    if (mask & Load)
        return load(path, extra);
    if (mask & Run)
        return run(path, extra);
    if (mask & Compile)
        return compile(path, extra);
    if (mask & Build)
        return build(path, extra);
    return false;
}

bool FileType::disassemble(const Path &path, int extra)
{
    return m_handler && m_handler->disassemble(this, path, extra);
}

bool FileType::preprocess(const Path &path, int extra)
{
    return m_handler && m_handler->preprocess(this, path, extra);
}

bool FileType::view(const Path &path, int extra)
{
    return m_handler && m_handler->view(this, path, extra);
}

bool FileType::edit(const Path &path, int extra)
{
    return m_handler && m_handler->edit(this, path, extra);
}

bool FileType::load(const Path &path, int extra)
{
    return m_handler && m_handler->load(this, path, extra);
}

bool FileType::run(const Path &path, int extra)
{
    return m_handler && m_handler->run(this, path, extra);
}

bool FileType::compile(const Path &path, int extra)
{
    return m_handler && m_handler->compile(this, path, extra);
}

bool FileType::build(const Path &path, int extra)
{
    return m_handler && m_handler->build(this, path, extra);
}

void FileType::registerFileType(FileTypeRegistry &registry, const QString &key, FileType *type)
{
    FileType *replaced = registry.m_types.value(key, nullptr);
    registry.m_types.insert(key, type);
    // A type still stored under another key stays; only one no key reaches any more goes.
    if (replaced && replaced != type) {
        for (FileType *other : std::as_const(registry.m_types))
            if (other == replaced)
                return;
        delete replaced;
    }
}

FileType *FileType::findByFileName(const FileTypeRegistry &registry, const Path &path)
{
    const QString extension = path.extension(false).toLower();
    if (extension == QLatin1String("xml")) {
        if (const char *doctype = readDoctypeName(QFile::encodeName(path.path()).constData())) {
            if (FileType *type = registry.find(QString::fromUtf8(doctype)))
                return type;
        }
    }
    return registry.find(extension);
}

QPixmap FileType::iconForFileName(const FileTypeRegistry &registry, const Path &path)
{
    FileType *type = findByFileName(registry, path);
    return type ? type->icon() : *iconDocument();
}
