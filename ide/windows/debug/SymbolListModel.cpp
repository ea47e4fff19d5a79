#include "ide/windows/debug/SymbolListModel.h"

#include "debuginfo/ObjectFileInterface.h"
#include "ui/base/EmbeddedIcons.h"

#include <QFileInfo>
#include <QIcon>

#include <algorithm>
#include <unordered_map>

namespace {

const char *const columnHeaders[] = {"Name", "Value", "Range", "Size", "Section", "Type"};

struct KindHeading
{
    std::uint32_t kind;
    const char *heading;
};

constexpr KindHeading kindHeadings[] = {
    {0x1000, "Source Files"}, {SymbolInformation::VariableSymbol, "Variables"},
    {SymbolInformation::SectionSymbol, "Sections"}, {SymbolInformation::LabelSymbol, "Labels"},
    {SymbolInformation::EquateSymbol, "Equates"}, {SymbolInformation::FunctionSymbol, "Functions"},
};

QString kindHeading(std::uint32_t kind)
{
    for (const KindHeading &k : kindHeadings)
        if (k.kind == kind)
            return QLatin1String(k.heading);
    return QStringLiteral("Labels");
}

int sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

template <typename T> int compareNumbers(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

SymbolListModel::SymbolListModel(QObject *parent) : QAbstractItemModel(parent) {}

SymbolListModel::~SymbolListModel() = default;

void SymbolListModel::setOptionalColumns(bool value, bool range, bool size, bool section, bool type)
{
    beginResetModel();
    m_columns = {NameColumn};
    const bool shown[] = {value, range, size, section, type};
    for (int i = 0; i < 5; ++i)
        if (shown[i])
            m_columns.push_back(Column(i + 1));
    endResetModel();
}

SymbolListModel::Column SymbolListModel::columnKind(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[std::size_t(column)] : NameColumn;
}

void SymbolListModel::rebuild(ObjectFileInterface *file, const QString &filter, int grouping)
{
    beginResetModel();
    m_top.clear();
    m_symbolCount = 0;
    const QString pattern = filter.trimmed();
    m_filtering = !pattern.isEmpty();
    // A leading part of the name must match: the pattern is anchored at the start only.
    m_filter = QRegularExpression(
        QStringLiteral("\\A(?:") +
        QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion) +
        QLatin1Char(')'));
    if (file) {
        file->rewindSymbols();
        while (std::unique_ptr<SymbolInformation> s = file->nextSymbol())
            add(std::move(s), grouping);
    }
    sortNodes(m_top, NameColumn, Qt::AscendingOrder);
    endResetModel();
}

SymbolListModel::Node *SymbolListModel::findOrCreateGroup(const QString &name, int icon)
{
    for (const auto &n : m_top)
        if (text(*n, NameColumn) == name)
            return n.get();
    auto node = std::make_unique<Node>();
    node->heading = name;
    node->icon = icon;
    m_top.push_back(std::move(node));
    return m_top.back().get();
}

void SymbolListModel::add(std::unique_ptr<SymbolInformation> symbol, int grouping)
{
    if (m_filtering) {
        const QRegularExpressionMatch m = m_filter.match(symbol->name());
        if (!m_filter.isValid() || !m.hasMatch())
            return;
    }
    Node *parent = nullptr;
    switch (grouping) {
    case GroupBySection:
        if (symbol->kind() == SymbolInformation::SectionSymbol) {
            for (const auto &n : m_top)
                if (text(*n, NameColumn) == symbol->name())
                    return;
            break;
        }
        parent = findOrCreateGroup(symbol->sectionName().isEmpty() ? QStringLiteral("(No section)")
                                                                   : symbol->sectionName(),
                                   1);
        break;
    case GroupBySourceFile: {
        const QString file = QFileInfo(symbol->fileName()).fileName();
        parent = findOrCreateGroup(file.isEmpty() ? QStringLiteral("(Unknown)") : file, 2);
        break;
    }
    case GroupByType:
        parent = findOrCreateGroup(kindHeading(symbol->kind()), 3);
        break;
    default:
        break;
    }
    auto node = std::make_unique<Node>();
    node->symbol = std::move(symbol);
    node->parent = parent;
    ++m_symbolCount;
    if (parent)
        parent->children.push_back(std::move(node));
    else
        m_top.push_back(std::move(node));
}

QString SymbolListModel::text(const Node &node, Column kind) const
{
    if (!node.symbol)
        return kind == NameColumn ? node.heading : QString();
    const SymbolInformation &s = *node.symbol;
    switch (kind) {
    case NameColumn:
        return s.name();
    case ValueColumn:
        return s.addressText();
    case RangeColumn:
        return s.rangeText();
    case SizeColumn:
        return s.sizeText() + QLatin1Char(' ');
    case SectionColumn:
        return s.sectionName();
    case TypeColumn:
        return s.typeText();
    }
    return QString();
}

void SymbolListModel::sortNodes(std::vector<std::unique_ptr<Node>> &nodes, Column kind, Qt::SortOrder order)
{
    // Names compare in upper case: each made once, not at every comparison.
    std::unordered_map<const Node *, QString> upperNames;
    if (kind == NameColumn)
        for (const auto &n : nodes)
            if (n->symbol)
                upperNames.emplace(n.get(), n->symbol->name().toUpper());
    auto compare = [this, kind, &upperNames](const Node &a, const Node &b) {
        if (!a.symbol || !b.symbol)
            return sign(QString::localeAwareCompare(text(a, kind), text(b, kind)));
        switch (kind) {
        case NameColumn:
            return sign(QString::compare(upperNames.at(&a), upperNames.at(&b), Qt::CaseSensitive));
        case ValueColumn:
        case RangeColumn:
            // Unsigned: 0xe0000000 sorts after 0.
            return compareNumbers(a.symbol->address(), b.symbol->address());
        case SizeColumn:
            return compareNumbers(a.symbol->size(), b.symbol->size());
        default:
            return sign(QString::compare(text(a, kind), text(b, kind), Qt::CaseSensitive));
        }
    };
    std::stable_sort(nodes.begin(), nodes.end(), [&](const auto &a, const auto &b) {
        const int c = compare(*a, *b);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->row = int(i);
        sortNodes(nodes[i]->children, kind, order);
    }
}

void SymbolListModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<Node *, int>> remembered;
    for (const QModelIndex &i : before)
        remembered.emplace_back(static_cast<Node *>(i.internalPointer()), i.column());
    sortNodes(m_top, columnKind(column), order);
    QModelIndexList after;
    for (const auto &r : remembered)
        after << createIndex(r.first->row, r.second, r.first);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const std::vector<std::unique_ptr<SymbolListModel::Node>> &SymbolListModel::childrenOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_top;
    return static_cast<Node *>(parent.internalPointer())->children;
}

QModelIndex SymbolListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const auto &nodes = childrenOf(parent);
    if (row < 0 || row >= int(nodes.size()))
        return QModelIndex();
    return createIndex(row, column, nodes[std::size_t(row)].get());
}

QModelIndex SymbolListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    Node *p = static_cast<Node *>(child.internalPointer())->parent;
    return p ? createIndex(p->row, 0, p) : QModelIndex();
}

int SymbolListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent).size());
}

int SymbolListModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

const SymbolInformation *SymbolListModel::symbol(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer())->symbol.get() : nullptr;
}

QVariant SymbolListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Node &node = *static_cast<Node *>(index.internalPointer());
    const Column kind = columnKind(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(node, kind);
    case Qt::TextAlignmentRole:
        return int((kind == SizeColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (kind != NameColumn)
            return QVariant();
        if (node.symbol)
            return node.symbol->kind() == SymbolInformation::SectionSymbol ? QIcon(*iconBlueSquare()) : QVariant();
        if (node.icon == 1)
            return QIcon(*iconBlueSquare());
        if (node.icon == 2)
            return QIcon(*iconDocument());
        if (node.icon == 3)
            return QIcon(*iconFolderClosed());
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant SymbolListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractItemModel::headerData(section, orientation, role);
    return QLatin1String(columnHeaders[columnKind(section)]);
}
