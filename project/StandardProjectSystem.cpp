/*
 * Decides which build properties an element of a solution shows and what type a file has.
 * elementProperties gathers property classes through the add methods, which look up the keys of
 * the tables below in the active build properties, and then binds each class to the element and
 * configuration. For files the choice rests on getFileType, and for files and folders also on the
 * type of the project around them. Some tables are added more than once for one element, so
 * classes go in through appendUnique.
 */
#include "project/StandardProjectSystem.h"

#include "project/BuildProperties.h"
#include "project/ProjectPropertyValue.h"
#include "project/PropertyValueGroupClass.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"

#include "foundation/PropertyClassList.h"
#include "foundation/PropertyValueList.h"
#include "foundation/XMLDocument.h"

#include <QFile>

namespace {

// addProjectTypeProperties and elementProperties compare project types with these exact texts, so
// a name changed here must change there too.
const char *const kProjectTypes[] = {"Executable", "Library", "Object file",
                                     "Staging",    "Combining", "Externally Built Executable"};

// getFileType works out nine of these itself. Basic, Linker Script and the Threads, Target and
// Reset scripts have no extension rule there and must already be set on the file.
const char *const kFileTypes[] = {"C",           "C++",           "Basic",           "Assembly",
                                  "Section Placement", "Memory Map", "Target Definitions",
                                  "Threads Script", "Target Script", "Reset Script",
                                  "Linker Script", "Executable",  "Library",         "Object file"};

// Shared by the compiler and assembler lists. Where both are added, the second pass finds its keys
// present already.
const char *const kCompileList[] = {
    "c_preprocessor_definitions", "c_preprocessor_undefinitions", "c_user_include_directories",
    "c_system_include_directories", "c_undefine_all_preprocessor_definitions", "c_ignore_includes",
    "build_treat_warnings_as_errors", "build_suppress_warnings", "build_debug_information",
    "build_quietly", "default_code_section", "default_data_section", "default_zeroed_section",
    "default_const_section", "default_vector_section", "compile_pre_build_command",
    "compile_pre_build_command_wd", "compile_post_build_command", "compile_post_build_command_wd",
};

const char *const kCompilerOwn[] = {"c_additional_options", "c_enforce_ansi_checking"};
const char *const kCppCompiler[] = {"cpp_enable_exceptions", "cpp_enable_rtti"};
const char *const kAssemblerOwn[] = {"asm_additional_options"};

const char *const kLinker[] = {
    "linker_memory_map_file", "linker_map_file", "linker_section_placement_file",
    "link_include_standard_libraries", "link_standard_libraries_directory",
    "link_use_multi_threaded_libraries", "link_IOLibraryName", "linker_additional_files",
    "linker_additional_options", "linker_output_format", "linker_printf_fmt_level",
    "linker_printf_fp_enabled", "linker_printf_width_precision_supported", "linker_scanf_fmt_level",
    "linker_scanf_fp_enabled", "linker_scanf_character_group_matching_enabled",
    "linker_pre_build_command", "linker_pre_build_command_wd", "linker_post_build_command",
    "linker_post_build_command_wd", "link_symbol_definitions", "linker_keep_symbols",
};

const char *const kTargetScripts[] = {
    "target_reset_script", "target_attach_script", "target_go_script",
    "target_stop_script", "target_connect_script", "target_disconnect_script",
    "debug_command_arguments", "debug_working_directory",
};

const char *const kStaging[] = {
    "stage_post_build_command", "stage_post_build_command_wd", "stage_command", "stage_command_wd",
    "stage_output_filepath", "stage_package_filepath", "stage_package_member_name",
    "stage_set_readonly",
};

const char *const kOutputDirectories[] = {"build_output_directory", "build_intermediate_directory"};
const char *const kExcludeAndRebuild[] = {"build_exclude_from_build", "build_always_rebuild"};
const char *const kCombining[] = {"build_output_directory", "combine_command", "combine_command_wd",
                                  "combine_output_filepath", "combine_set_readonly"};
const char *const kExternal[] = {"external_build_file_name", "external_build_command",
                                 "external_clean_command", "external_load_address",
                                 "external_start_address", "external_load_file_type"};
// Files of a staging project get this list alone, so it repeats the exclude key that other files
// take from kExcludeAndRebuild.
const char *const kStagingFile[] = {"stage_output_filepath", "stage_package_filepath",
                                    "stage_package_member_name", "stage_command",
                                    "stage_command_wd", "build_exclude_from_build",
                                    "stage_set_readonly"};

QStringList texts(const char *const *items, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::fromLatin1(items[i]));
    return list;
}

} // namespace

// The name lists come from static functions because they are needed before the base class is
// constructed.
StandardProjectSystem::StandardProjectSystem(QObject *parent)
    : ProjectSystem(fileTypeNames(), projectTypeNames(), parent)
{
    propertyValueGroupFiles();   // the group-file cache lives from here to the end of the program
}

StandardProjectSystem::~StandardProjectSystem() = default;

QStringList StandardProjectSystem::projectTypeNames()
{
    return texts(kProjectTypes, int(std::size(kProjectTypes)));
}

QStringList StandardProjectSystem::fileTypeNames()
{
    return texts(kFileTypes, int(std::size(kFileTypes)));
}

// The lookup is made at each call, so the result follows the build properties active at that time.
// Here libraryVariant is set just for the output file name of a library project.
void StandardProjectSystem::appendKey(PropertyClassList &list, const char *key, bool libraryVariant)
{
    if (PropertyClass *cls =
            activeBuildProperties().findBuildProperty(QString::fromLatin1(key), libraryVariant))
        list.appendUnique(cls);
}

void StandardProjectSystem::appendKeys(PropertyClassList &list, const char *const *keys, int count)
{
    for (int i = 0; i < count; ++i)
        appendKey(list, keys[i]);
}

void StandardProjectSystem::addCompileList(PropertyClassList &list)
{
    appendKeys(list, kCompileList);
}

void StandardProjectSystem::addCompilerProperties(PropertyClassList &list)
{
    appendKeys(list, kCompilerOwn);
    addCompileList(list);
}

// Holds just the additions for C++; callers add the common compiler keys first.
void StandardProjectSystem::addCppCompilerProperties(PropertyClassList &list)
{
    appendKeys(list, kCppCompiler);
}

void StandardProjectSystem::addAssemblerProperties(PropertyClassList &list)
{
    appendKeys(list, kAssemblerOwn);
    addCompileList(list);
}

void StandardProjectSystem::addLinkerProperties(PropertyClassList &list)
{
    appendKeys(list, kLinker);
}

// Adds nothing here; a derived class can override it to give library projects more keys.
void StandardProjectSystem::addArchiverProperties(PropertyClassList &)
{
}

void StandardProjectSystem::addTargetScriptProperties(PropertyClassList &list)
{
    appendKeys(list, kTargetScripts);
}

// A solution can hold projects of differing types, so its list covers compiling, linking and
// staging together.
void StandardProjectSystem::addSolutionProperties(PropertyClassList &list)
{
    appendKeys(list, kOutputDirectories);
    addCompilerProperties(list);
    addCppCompilerProperties(list);
    addAssemblerProperties(list);
    addLinkerProperties(list);
    appendKeys(list, kStaging);
}

// Libraries and executables share the compile part and then part ways: a library gets archiver
// keys and its own variant of the output file name, an executable gets linker, target script and
// property group keys. A type that matches no branch adds nothing.
void StandardProjectSystem::addProjectTypeProperties(PropertyClassList &list, const QString &type)
{
    if (type == QLatin1String("Executable") || type == QLatin1String("Library")) {
        const bool library = type == QLatin1String("Library");
        appendKeys(list, kOutputDirectories);
        appendKey(list, "build_object_file_name");
        addCompilerProperties(list);
        addCppCompilerProperties(list);
        addAssemblerProperties(list);
        if (library) {
            addArchiverProperties(list);
        } else {
            addLinkerProperties(list);
            addTargetScriptProperties(list);
        }
        appendKey(list, "build_output_file_name", library);
        if (!library)
            appendKey(list, "property_groups_file_path");
    } else if (type == QLatin1String("Object file")) {
        appendKey(list, "build_output_directory");
        appendKey(list, "build_object_file_name");
        addCompilerProperties(list);
        addCppCompilerProperties(list);
        addAssemblerProperties(list);
    } else if (type == QLatin1String("Staging")) {
        appendKey(list, "build_output_directory");
        appendKeys(list, kStaging);
    } else if (type == QLatin1String("Combining")) {
        appendKeys(list, kCombining);
    } else if (type == QLatin1String("Externally Built Executable")) {
        appendKeys(list, kExternal);
        addTargetScriptProperties(list);
        appendKey(list, "property_groups_file_path");
    }
}

// Null means no extra extension. An override must return lower case with the dot, such as ".asx",
// since getFileType compares it with a lower-cased extension.
QString StandardProjectSystem::assemblerFileExtension()
{
    return QString();
}

// Builds a new list on each call and hands it to the caller. The switch picks classes by element
// type; the part after it wraps them in values and, for solutions and the two executable project
// types, adds property groups. Element types without a case get an empty list.
PropertyValueList *StandardProjectSystem::elementProperties(ProjectElement *element,
                                                            const QString &configuration)
{
    PropertyClassList classes;
    bool groups = false;
    switch (element->type()) {
    case ProjectElement::Solution:
        addSolutionProperties(classes);
        groups = true;
        break;
    case ProjectElement::Project: {
        const QString type = getProjectType(element);
        addProjectTypeProperties(classes, type);
        appendKeys(classes, kExcludeAndRebuild);
        // Of the project types, just these two are given the property_groups_file_path key that
        // the group step below reads.
        groups = type == QLatin1String("Executable")
                 || type == QLatin1String("Externally Built Executable");
        break;
    }
    case ProjectElement::Folder: {
        ProjectElement *project = element->findProject();
        // A folder outside any project has an empty type and gets just the exclude and rebuild
        // keys.
        const QString type = project ? getProjectType(project) : QString();
        if (type == QLatin1String("Executable") || type == QLatin1String("Library")
            || type == QLatin1String("Object file")) {
            // A folder has no link step, so in executable and library projects it also takes the
            // "Object file" set. That set lacks the intermediate directory, which is added
            // separately.
            addProjectTypeProperties(classes, QStringLiteral("Object file"));
            appendKey(classes, "build_intermediate_directory");
        } else if (type == QLatin1String("Staging")) {
            addProjectTypeProperties(classes, type);
        }
        appendKeys(classes, kExcludeAndRebuild);
        break;
    }
    case ProjectElement::File: {
        ProjectElement *project = element->findProject();
        // Staging files are finished here and get no codec, file type or compiler keys.
        if (project && getProjectType(project) == QLatin1String("Staging")) {
            appendKeys(classes, kStagingFile);
            break;
        }
        classes.appendUnique(nodeProperty(FileCodec));
        classes.appendUnique(nodeProperty(FileTypeProp));
        const QString fileType = getFileType(element);
        if (fileType == QLatin1String("C") || fileType == QLatin1String("C++")) {
            addCompilerProperties(classes);
            if (fileType == QLatin1String("C++"))
                addCppCompilerProperties(classes);
            appendKey(classes, "build_object_file_name");
        } else if (fileType == QLatin1String("Assembly")) {
            addAssemblerProperties(classes);
            appendKey(classes, "build_object_file_name");
        }
        appendKeys(classes, kExcludeAndRebuild);
        break;
    }
    default:
        break;
    }

    auto *list = new PropertyValueList(true);
    for (PropertyClass *cls : classes)
        list->append(new ProjectPropertyValue(cls, configuration, element));

    if (groups) {
        const QString groupsFile = activeBuildProperties().expandedPropertyValue(
            element, QStringLiteral("property_groups_file_path"), configuration);
        if (!groupsFile.isEmpty()) {
            PropertyValueGroupFileList &cache = propertyValueGroupFiles();
            cache.load(groupsFile);
            // A null answer after load leaves the groups out; the properties gathered so far are
            // still returned.
            if (PropertyValueGroupFile *file = cache.currentFile())
                for (PropertyValueGroupClass *group : file->groups())
                    list->appendUnique(new PropertyValueGroupValue(group, element, configuration));
        }
    }
    return list;
}

// Sources in order: a type set on the file, the type remembered on the element, then the
// extension, with the document type deciding for XML files. An empty result means the type is
// unknown.
QString StandardProjectSystem::getFileType(ProjectElement *element)
{
    // The setting is read from "Common", so it holds whatever the configuration. "Default" counts
    // as not set. This comes before the remembered type, so a new setting takes effect at once.
    const QString own = getLocalPropertyValue(element, nodeProperty(FileTypeProp),
                                              QStringLiteral("Common"));
    if (!own.isEmpty() && own != QLatin1String("Default"))
        return own;
    if (!element->fileType().isEmpty())
        return element->fileType();

    const QString name = element->fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "Main.CPP" gives ext "cpp" and dotted ".cpp". "Makefile" has no dot, so ext is empty and the
    // type stays empty.
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    const QString dotted = QLatin1Char('.') + ext;
    QString type;
    if (ext == QLatin1String("c")) {
        type = QStringLiteral("C");
    } else if (ext == QLatin1String("cpp") || ext == QLatin1String("cxx")
               || ext == QLatin1String("cc")) {
        type = QStringLiteral("C++");
    } else if (ext == QLatin1String("asm") || ext == QLatin1String("s")
               || (!assemblerFileExtension().isNull() && dotted == assemblerFileExtension())) {
        type = QStringLiteral("Assembly");
    } else if (ext == QLatin1String("xml")) {
        // The extension says too little for XML, so the document type is read from the file. With
        // none found, d is empty and the type stays unknown.
        const char *doctype =
            readDoctypeName(QFile::encodeName(element->absoluteFilePath()).constData());
        const QString d = doctype ? QString::fromUtf8(doctype) : QString();
        if (d == QLatin1String("Board_Memory_Definition_File"))
            type = QStringLiteral("Memory Map");
        else if (d == QLatin1String("Linker_Placement_File"))
            type = QStringLiteral("Section Placement");
        else if (d == QLatin1String("Kestrun_Target_Definition_File"))
            type = QStringLiteral("Target Definitions");
    } else if (!ext.isEmpty()) {
        // The three extensions below come from the global project system when there is one, and
        // from this object otherwise.
        ProjectSystem *system = theProjectSystem ? theProjectSystem : this;
        if (dotted == system->objectFileExtension())
            type = QStringLiteral("Object file");
        else if (dotted == system->executableFileExtension())
            type = QStringLiteral("Executable");
        else if (dotted == system->libraryFileExtension())
            type = QStringLiteral("Library");
    }
    // Just a known type is remembered. An unknown one is worked out again at the next call, so an
    // XML file that later gains a recognised document type is picked up.
    if (!type.isEmpty())
        element->setFileType(type);
    return type;
}
