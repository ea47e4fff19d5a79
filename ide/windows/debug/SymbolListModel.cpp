#include "ide/windows/debug/SymbolListModel.h"

#include "debuginfo/ObjectFileInterface.h"
#include "ui/base/EmbeddedIcons.h"

#include <QFileInfo>
#include <QIcon>

#include <algorithm>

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

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Compares as QString::compare of the upper-case texts, where a text is either ASCII or upper case
// already: only ASCII letters are folded.
int compareFolded(const QString &a, const QString &b)
{
    const QChar *p = a.constData(), *q = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = p[i].unicode(), y = q[i].unicode();
        if (x == y)
            continue;
        x = x >= u'a' && x <= u'z' ? char16_t(x - 32) : x;
        y = y >= u'a' && y <= u'z' ? char16_t(y - 32) : y;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return compareNumbers(a.size(), b.size());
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
    m_lastGroup = nullptr;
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
    // Symbols in name order come in runs of one group: the last one found is tried first. Rows are
    // only appended, so it stays the first row of its name.
    if (m_lastGroup && m_lastGroupName == name)
        return m_lastGroup;
    m_lastGroupName = name;
    for (const auto &n : m_top)
        if (text(*n, NameColumn) == name)
            return m_lastGroup = n.get();
    auto node = std::make_unique<Node>();
    node->heading = name;
    node->icon = icon;
    m_top.push_back(std::move(node));
    return m_lastGroup = m_top.back().get();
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
    // Each row's key is made once: names in upper case (ASCII names fold as they are compared, others
    // are upper-cased here), the other texts asked of the record once rather than at every comparison.
    const std::size_t count = nodes.size();
    if (count == 0)
        return;
    const bool numeric = kind == ValueColumn || kind == RangeColumn || kind == SizeColumn;
    bool headings = false;
    for (const auto &n : nodes)
        headings = headings || !n->symbol;
    std::vector<QString> keys(count), upperNames; // upper-case names only once a name needs one
    auto name = [&](std::size_t i) -> const QString & {
        return i < upperNames.size() && !upperNames[i].isNull() ? upperNames[i] : keys[i];
    };
    auto compare = [&](std::size_t a, std::size_t b) {
        const Node &x = *nodes[a], &y = *nodes[b];
        if (!x.symbol || !y.symbol)
            return sign(QString::localeAwareCompare(keys[a], keys[b]));
        switch (kind) {
        case NameColumn:
            return compareFolded(name(a), name(b));
        case ValueColumn:
        case RangeColumn:
            // Unsigned: 0xe0000000 sorts after 0.
            return compareNumbers(x.symbol->address(), y.symbol->address());
        case SizeColumn:
            return compareNumbers(x.symbol->size(), y.symbol->size());
        default:
            return sign(QString::compare(keys[a], keys[b], Qt::CaseSensitive));
        }
    };
    auto before = [&](std::size_t a, std::size_t b) {
        const int c = compare(a, b);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    // Without headings the rows are merged from the runs already in order: the file lists its symbols
    // in name order, which differs from the order wanted in few places (upper case before '_'). The
    // runs are found as the keys are made, while the previous key is still at hand.
    std::vector<std::size_t> runs{0};
    for (std::size_t i = 0; i < count; ++i) {
        if (!numeric || headings)
            keys[i] = text(*nodes[i], kind);
        // Apart from the keys only where upper case is not made by folding ASCII letters.
        if (kind == NameColumn && !isAscii(keys[i])) {
            if (upperNames.empty())
                upperNames.resize(count);
            upperNames[i] = keys[i].toUpper();
        }
        if (!headings && i > 0 && before(i, i - 1))
            runs.push_back(i);
    }
    runs.push_back(count);
    std::vector<std::size_t> permutation(count);
    for (std::size_t i = 0; i < count; ++i)
        permutation[i] = i;
    if (headings) {
        std::stable_sort(permutation.begin(), permutation.end(), before);
    } else {
        while (runs.size() > 2) {
            std::vector<std::size_t> merged{0};
            for (std::size_t r = 0; r + 2 < runs.size(); r += 2) {
                std::inplace_merge(permutation.begin() + std::ptrdiff_t(runs[r]),
                                   permutation.begin() + std::ptrdiff_t(runs[r + 1]),
                                   permutation.begin() + std::ptrdiff_t(runs[r + 2]), before);
                merged.push_back(runs[r + 2]);
            }
            if (runs.size() % 2 == 0)
                merged.push_back(runs.back());
            runs.swap(merged);
        }
    }
    bool moved = false;
    for (std::size_t i = 0; i < count && !moved; ++i)
        moved = permutation[i] != i;
    if (moved) {
        std::vector<std::unique_ptr<Node>> sortedNodes(count);
        for (std::size_t i = 0; i < count; ++i)
            sortedNodes[i] = std::move(nodes[permutation[i]]);
        nodes.swap(sortedNodes);
    }
    for (std::size_t i = 0; i < count; ++i) {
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
