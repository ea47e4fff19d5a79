#pragma once

#include <QAbstractItemModel>
#include <QRegularExpression>

#include <memory>
#include <vector>

class ObjectFileInterface;
class SymbolInformation;

// The symbols of an executable for the symbol browser: under headings by section, source file or
// kind, or alone in name order; narrowed by a wildcard that must match the start of a name. Texts
// are asked of the records when the view shows them.
class SymbolListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Grouping { GroupBySection = 0, GroupBySourceFile = 1, GroupByType = 2, SortAlphabetically = 3 };
    // The columns a view can show; Name is always the first.
    enum Column { NameColumn, ValueColumn, RangeColumn, SizeColumn, SectionColumn, TypeColumn };

    explicit SymbolListModel(QObject *parent = nullptr);
    ~SymbolListModel() override;

    // The optional columns shown, in the order of Column; the model's columns follow.
    void setOptionalColumns(bool value, bool range, bool size, bool section, bool type);
    // Reads every symbol of the file again (none without a file), in name order afterwards.
    void rebuild(ObjectFileInterface *file, const QString &filter, int grouping);
    // The column kind of a model column.
    Column columnKind(int column) const;
    // The record of a symbol row; null for a heading.
    const SymbolInformation *symbol(const QModelIndex &index) const;
    int symbolCount() const { return m_symbolCount; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Node
    {
        QString heading;
        int icon = 0; // 0 none, 1 section square, 2 document, 3 folder
        std::unique_ptr<SymbolInformation> symbol;
        Node *parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    QString text(const Node &node, Column kind) const;
    Node *findOrCreateGroup(const QString &name, int icon);
    void add(std::unique_ptr<SymbolInformation> symbol, int grouping);
    void sortNodes(std::vector<std::unique_ptr<Node>> &nodes, Column kind, Qt::SortOrder order);
    const std::vector<std::unique_ptr<Node>> &childrenOf(const QModelIndex &parent) const;

    std::vector<Column> m_columns{NameColumn};
    std::vector<std::unique_ptr<Node>> m_top;
    Node *m_lastGroup = nullptr;
    QString m_lastGroupName;
    QRegularExpression m_filter;
    bool m_filtering = false;
    int m_symbolCount = 0;
};
