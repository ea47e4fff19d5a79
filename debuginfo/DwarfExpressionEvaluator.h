/*
 * Ties the expression parser to the DWARF data: parser callbacks resolve names and operators into
 * VarInfo records, and the value and report methods then read, write or display what those records
 * describe. A request starts with beginRequest(), evaluates an expression into a record, and may
 * pass that record to report(), which walks its type and sends lines to the builder. The report
 * methods share m_builder, the pending typedef name and the cursor of the current memory block, so
 * reports for two builders must not be interleaved.
 */
#pragma once

#include "debuginfo/DebugExpressionParser.h"
#include "debuginfo/DwarfLocationExpressionEvaluator.h"
#include "debuginfo/VarInfo.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DwarfCompilationUnit;
class DwarfDebuggingInformationEntry;
class DwarfInformation;
class ElfDwarfFile;
class VariableLineReceiver;

// The meaning of debug expressions against a program image: names, registers, members, elements,
// casts, addresses, sizes, values and assignments become VarInfo records found through the DWARF
// information (or the ELF symbols), and variables in scope are reported to a VariableLineReceiver.
// Memory, registers and the frame come from a subclass.
//
// The records of one evaluation request belong to the evaluator until beginRequest() starts the next
// one; the copies handed to a builder belong to the builder.
class DwarfExpressionEvaluator : public DwarfLocationExpressionEvaluator, public DebugExpressionParser
{
public:
    DwarfExpressionEvaluator(bool bigEndian, int addressSize, ExpressionTokenizer *tokenizer);
    // Must be defined where DwarfCompilationUnit is a complete type, because destroying
    // m_synthetic deletes one and this header just forward-declares it.
    ~DwarfExpressionEvaluator() override;

    virtual int registerNumber(const char *name) = 0;
    virtual QByteArray registerName(int number) = 0;
    virtual void writeRegister(std::uint32_t number, std::uint32_t value) = 0;
    virtual bool hasFrame() = 0;
    virtual std::uint32_t scopeAddress() = 0;
    virtual QString sourcePosition(int &line) = 0;

    void setLoadFile(ElfDwarfFile *file);
    ElfDwarfFile *loadFile() const { return m_loadFile; }
    DwarfInformation *dwarfInformation() const { return m_dwarf; }
    // Frees the records of the previous request and clears the register-layout flag.
    void beginRequest();
    std::size_t recordCount() const { return m_records.size(); }
    // When set, report() shows an unexpanded structure as one unsigned number of the structure's
    // size instead of its location, and reportStruct() does the same on the structure's heading
    // line.
    bool registerLayout() const { return m_registerLayout; }

    // which: 0 parameters, 1 locals, 2 globals.
    void variables(int which, VariableLineReceiver *builder);
    // The variable must not be null. Each call replaces the current builder and drops a typedef
    // name left pending by an earlier one.
    bool report(const QString &name, const QString &expression, VarInfo *variable, VariableLineReceiver *builder);

    // Parser callbacks.
    MarkerType *lookupScopedIdentifier(const QStringList &names) override;
    // The result is a VarInfo behind the MarkerType pointer: report() looks up "this" and casts it
    // down with static_cast, so an override must keep returning VarInfo records.
    MarkerType *lookupIdentifier(const char *name) override;
    MarkerType *lookupRegister(const char *name) override;
    bool isTypeName(const char *name) override;
    ExpressionType cast(BaseType *type, const ExpressionType &value) override;
    ExpressionType scopedMember(MarkerType *object, const QStringList &path) override;
    ExpressionType member(MarkerType *object, const char *name) override;
    ExpressionType index(MarkerType *array, int index) override;
    ExpressionType addressOf(MarkerType *object) override;
    ExpressionType sizeOf(MarkerType *object) override;
    ExpressionType assign(MarkerType *target, const ExpressionType &value) override;
    ExpressionType valueOf(MarkerType *object) override;

    std::uint64_t readRegisterValue(int number) override;
    void writeRegisterValue(int number, std::uint64_t value) override;

    // Values by DWARF type.
    ExpressionType value(VarInfo *variable);
    void setValue(VarInfo *variable, const ExpressionType &value);
    // Reads at the cursor of the current memory block, so a block has to be open. Reading moves
    // the cursor; reportStruct() seeks back afterwards for that reason.
    ExpressionType valueOfType(DwarfDebuggingInformationEntry *type);
    void setValueOfType(DwarfDebuggingInformationEntry *type, const ExpressionType &value);

    // Helpers on type entries.
    std::uint32_t byteSize(DwarfDebuggingInformationEntry *type);
    // Belongs to the latest size computation, so read it right after the byteSize() call it refers
    // to. report() passes it on when it opens the block of an array or structure.
    bool unknownSize() const { return m_unknownSize; }
    DwarfDebuggingInformationEntry *stripQualifiers(DwarfDebuggingInformationEntry *type);
    QString qualifiedName(DwarfDebuggingInformationEntry *entry);
    VarInfo *variableForEntry(DwarfDebuggingInformationEntry *entry);
    QString typeName(DwarfDebuggingInformationEntry *type);
    // The pending typedef name for the line being reported (null when none); clears it.
    QString takeTypeNameOverride();
    ExpressionType locationValue(VarInfo *variable, std::uint32_t size);
    // Null means that the entry names no type, as with a pointer to void. Callers have to test for
    // it or put builtIn(Default) in its place.
    DwarfDebuggingInformationEntry *typeOf(DwarfDebuggingInformationEntry *entry) const;

    // Built-in base types.
    enum BuiltIn { Char, UnsignedChar, Short, UnsignedShort, Int, UnsignedInt, Long, UnsignedLong, LongLong,
                   UnsignedLongLong, Default, BuiltInCount };
    DwarfDebuggingInformationEntry *builtIn(BuiltIn which) const { return m_builtIns[which]; }
    DwarfDebuggingInformationEntry *unsignedOfSize(std::uint32_t size) const;

    // Deepest nesting of types and of reported aggregates that is followed.
    static constexpr int MaxTypeDepth = 64;
    // Longest text read for a string line, and most elements reported for one array or pointer.
    static constexpr std::uint32_t MaxStringBytes = 65536;
    static constexpr int MaxReportedElements = 65536;

protected:
    void setEvaluatorByteOrder(bool bigEndian);

private:
    friend class VarInfo;
    VarInfo *newRecord(std::int32_t kind, std::uint32_t location, DwarfDebuggingInformationEntry *type,
                       std::uint32_t size);
    VarInfo *copyRecord(const VarInfo &other);
    VarInfo *resolveImplicitThis(VarInfo *record);
    VarInfo *memberAccess(VarInfo *object, const char *name, VarInfo *memberRecord);
    bool fieldSearch(VarInfo *record, DwarfDebuggingInformationEntry *firstChild, const char *name,
                     DwarfDebuggingInformationEntry *memberEntry, std::uint32_t baseOffset, int depth);
    void dereference(VarInfo *record, DwarfDebuggingInformationEntry *pointerType);
    std::uint32_t memberOffset(DwarfDebuggingInformationEntry *member);
    bool passesTest(DwarfDebuggingInformationEntry *entry) const;
    DwarfDebuggingInformationEntry *definitionOf(DwarfDebuggingInformationEntry *declaration) const;
    DwarfDebuggingInformationEntry *searchChildren(DwarfDebuggingInformationEntry *scope, const char *name) const;
    DwarfDebuggingInformationEntry *classMember(DwarfDebuggingInformationEntry *cls, const char *name,
                                                bool searchBases, int depth) const;
    DwarfDebuggingInformationEntry *typeForCast(BaseType *type);
    MarkerType *symbolRecord(const char *name);

    // Synthetic entries.
    DwarfDebuggingInformationEntry *newEntry(std::uint32_t tag);
    void addConstant(DwarfDebuggingInformationEntry *e, std::uint32_t attribute, std::uint32_t value);
    void addName(DwarfDebuggingInformationEntry *e, const char *name);
    void addTypeReference(DwarfDebuggingInformationEntry *e, DwarfDebuggingInformationEntry *target);
    void appendChild(DwarfDebuggingInformationEntry *parent, DwarfDebuggingInformationEntry *child);
    // Null is accepted as the target and stands for void; reportPointer() passes it when the
    // target is builtIn(Default).
    DwarfDebuggingInformationEntry *pointerTo(DwarfDebuggingInformationEntry *target);

    // Reporting.
    void reportType(const QString &name, const QString &expression, DwarfDebuggingInformationEntry *type,
                    VarInfo *record, int depth);
    void reportArray(const QString &name, const QString &expression, DwarfDebuggingInformationEntry *type,
                     VarInfo *record, int depth);
    // The separator joins the expression and a member's name: "." for an object, "->" through a
    // pointer, "::" inside a base class.
    void reportStruct(const QString &name, const QString &expression, DwarfDebuggingInformationEntry *type,
                      VarInfo *record, const QString &separator, int depth);
    // The target must not be null; reportType() substitutes builtIn(Default) for a pointer without
    // a type.
    void reportPointer(const QString &name, const QString &expression, DwarfDebuggingInformationEntry *target,
                       VarInfo *record, int depth);
    void reportScalar(const QString &name, const QString &expression, DwarfDebuggingInformationEntry *type,
                      VarInfo *record, bool isEnum);
    std::unique_ptr<VarInfo> copyAtCursor(const VarInfo &record);
    std::uint32_t arrayDimensions(DwarfDebuggingInformationEntry *firstChild, QString &text,
                                  std::vector<std::uint32_t> &dimensions);

    ExpressionType readBase(DwarfDebuggingInformationEntry *type);
    void writeBase(DwarfDebuggingInformationEntry *type, const ExpressionType &value);
    ExpressionType readEnum(DwarfDebuggingInformationEntry *type);
    void writeEnum(DwarfDebuggingInformationEntry *type, const ExpressionType &value);
    // Use value only after a true result: callers pass uninitialised variables and rely on the
    // result alone.
    bool constantAttribute(DwarfDebuggingInformationEntry *e, std::uint32_t attribute, std::uint32_t &value) const;

    bool m_unknownSize = false;
    ElfDwarfFile *m_loadFile = nullptr;
    DwarfInformation *m_dwarf = nullptr;
    // Set by report() and used by the nested report methods. Not owned.
    VariableLineReceiver *m_builder = nullptr;
    DwarfDebuggingInformationEntry *m_builtIns[BuiltInCount] = {};
    std::unique_ptr<DwarfCompilationUnit> m_synthetic;
    QHash<QString, DwarfDebuggingInformationEntry *> m_syntheticCache;
    QByteArray m_typeNameOverride;
    // This flag, not the text, tells whether a typedef name is pending: report() clears just the
    // flag, so m_typeNameOverride can still hold an old name.
    bool m_hasTypeNameOverride = false;
    bool m_registerLayout = false;
    // Each record is allocated separately, so its address stays the same when the vector grows.
    // The report methods depend on this, as they hold raw record pointers while nested calls add
    // more records.
    std::vector<std::unique_ptr<VarInfo>> m_records;
};
