#include "ide/windows/debug/BitFieldListView.h"

#include "debuginfo/ExpressionType.h"
#include "ide/mainwindow/TextVariableView.h"
#include "ide/windows/debug/VariableView.h"

#include <QHeaderView>

namespace {

QString radixName(int radix)
{
    switch (radix) {
    case 1: return QStringLiteral("character");
    case 2: return QStringLiteral("binary");
    case 8: return QStringLiteral("octal");
    case 10: return QStringLiteral("decimal");
    case 11: return QStringLiteral("unsigned decimal");
    default: return QStringLiteral("hexadecimal");
    }
}

} // namespace

QString BitFieldListView::Row::valueText() const
{
    if (kind == Register)
        return Radix::format(value, size, 0, isFloat, radix);
    if (kind == Field)
        return Radix::format(value, 0, width, false, radix);
    return QString::number(value);
}

BitFieldListView::BitFieldListView(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QTreeWidget::itemChanged, this, &BitFieldListView::onItemChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this] { resizeColumnToContents(0); });
    new VariableViewDynamicTip(this, &BitFieldListView::tipText);
}

QString BitFieldListView::tipText(const QTreeWidgetItem *item)
{
    const auto *row = dynamic_cast<const Row *>(item);
    if (!row || row->kind != Row::Register || !row->hasValue || !VariableView::anyExtendedTipEnabled())
        return QString();
    ExpressionType value(row->value, int(row->size));
    // A floating-point register's value is its bits.
    if (row->isFloat)
        value.setKind(ExpressionType::Float);
    return TextVariableView::extendedTip(row->text(0), value);
}

void BitFieldListView::addGroups(const QList<RegisterGroupDescription> &tree, std::uint32_t defaultSize)
{
    m_updating = true;
    for (const RegisterGroupDescription &group : tree) {
        Row *groupRow = nullptr;
        for (int i = 0; i < topLevelItemCount() && !groupRow; ++i)
            if (topLevelItem(i)->text(0) == group.name)
                groupRow = static_cast<Row *>(topLevelItem(i));
        if (!groupRow) {
            groupRow = new Row(this, Row::Group, group.name);
            groupRow->setFirstColumnSpanned(true);
        }
        for (const RegisterDescription &r : group.registers) {
            auto *reg = new Row(groupRow, Row::Register, r.name);
            reg->number = r.number;
            reg->size = r.size ? r.size : defaultSize;
            reg->access = r.access;
            reg->processor = r.processor;
            reg->isFloat = r.isFloat;
            const bool editable = r.access != RegisterAccess::ReadOnly;
            if (editable)
                reg->setFlags(reg->flags() | Qt::ItemIsEditable);
            for (const RegisterFieldDescription &f : r.fields) {
                const Row::Kind kind = !f.values.isEmpty() ? Row::Named : f.width == 1 ? Row::Check : Row::Field;
                auto *field = new Row(reg, kind, f.name);
                field->number = f.offset;
                field->width = f.width;
                if (kind == Row::Named) {
                    field->highOffset = f.highOffset;
                    field->highWidth = f.highWidth;
                }
                field->access = r.access;
                if (kind == Row::Check)
                    field->setCheckState(0, Qt::Unchecked);
                else if (editable)
                    field->setFlags(field->flags() | Qt::ItemIsEditable);
                for (const auto &[valueName, value] : f.values) {
                    auto *radio = new Row(field, Row::Radio, valueName);
                    radio->value = value;
                    radio->setCheckState(0, Qt::Unchecked);
                }
            }
        }
    }
    m_updating = false;
    resizeColumnToContents(0);
}

QString BitFieldListView::pathOf(const QTreeWidgetItem *item) const
{
    QStringList parts;
    for (; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('/'));
}

QTreeWidgetItem *BitFieldListView::rowAt(const QString &path) const
{
    QTreeWidgetItem *at = invisibleRootItem();
    for (const QString &part : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < at->childCount() && !next; ++i)
            if (at->child(i)->text(0) == part)
                next = at->child(i);
        if (!next)
            return nullptr;
        at = next;
    }
    return at == invisibleRootItem() ? nullptr : at;
}

BitFieldListView::Row *BitFieldListView::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<Row *>(selected.first());
}

void BitFieldListView::showRow(Row *row, std::uint64_t value)
{
    m_updating = true;
    const QColor colour = row->hasValue && row->value != value     ? QColor(Qt::red)
                          : row->access == RegisterAccess::ReadOnly ? QColor(Qt::gray)
                                                                    : QColor(Qt::black);
    row->setForeground(1, colour);
    row->value = value;
    row->hasValue = true;
    row->setText(1, row->valueText());
    if (row->kind == Row::Check)
        row->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
    if (row->kind == Row::Named)
        for (int i = 0; i < row->childCount(); ++i) {
            auto *radio = static_cast<Row *>(row->child(i));
            radio->setCheckState(0, radio->value == value ? Qt::Checked : Qt::Unchecked);
        }
    if (row->kind == Row::Register)
        for (int i = 0; i < row->childCount(); ++i) {
            auto *field = static_cast<Row *>(row->child(i));
            m_updating = false;
            showRow(field, fieldValue(value, field->number, field->width, field->highOffset, field->highWidth));
        }
    m_updating = false;
}

void BitFieldListView::setRowRadix(Row *row, int radix)
{
    if (!row || !row->hasRadix())
        return;
    row->radix = radix;
    if (row->hasValue || row->kind == Row::Field) {
        m_updating = true;
        row->setText(1, row->valueText());
        m_updating = false;
    }
}

bool BitFieldListView::readRow(Row *row, bool force)
{
    if (!force && (row->access == RegisterAccess::WriteOnly || row->access == RegisterAccess::None))
        return true;
    std::uint64_t value = 0;
    if (!readRegister(row->number, row->size, row->processor, value)) {
        row->unreadable = true;
        return false;
    }
    row->unreadable = false;
    showRow(row, value);
    return true;
}

void BitFieldListView::readAll(bool force)
{
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            readRow(static_cast<Row *>(group->child(i)), force);
    }
}

void BitFieldListView::writeRow(Row *reg, std::uint64_t value)
{
    if (reg->access != RegisterAccess::ReadOnly)
        writeRegister(reg->number, reg->size, value, reg->processor);
    if (reg->access == RegisterAccess::WriteOnly || reg->access == RegisterAccess::None) {
        m_updating = true;
        reg->value = value;
        reg->hasValue = true;
        reg->setText(1, reg->valueText());
        m_updating = false;
    } else {
        readRow(reg, false);
    }
}

void BitFieldListView::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_updating)
        return;
    auto *row = static_cast<Row *>(item);
    if (row->kind == Row::Group)
        return;
    auto restore = [&] {
        m_updating = true;
        if (row->kind == Row::Check)
            row->setCheckState(0, row->value ? Qt::Checked : Qt::Unchecked);
        else if (row->kind == Row::Radio)
            row->setCheckState(0, row->value == static_cast<Row *>(row->parent())->value ? Qt::Checked : Qt::Unchecked);
        else
            row->setText(1, row->hasValue || row->kind == Row::Field ? row->valueText() : QString());
        m_updating = false;
    };
    if (row->kind == Row::Check) {
        const bool on = row->checkState(0) == Qt::Checked;
        Row *reg = row->registerRow();
        writeRow(reg, composeField(reg->value, row->number, 1, on ? 1 : 0));
        if (reg->access == RegisterAccess::ReadOnly || !reg->hasValue)
            restore();
        return;
    }
    if (row->kind == Row::Radio) {
        auto *field = static_cast<Row *>(row->parent());
        if (row->checkState(0) != Qt::Checked) {
            restore();
            return;
        }
        Row *reg = field->registerRow();
        writeRow(reg, composeField(reg->value, field->number, field->width, row->value, field->highOffset,
                                    field->highWidth));
        return;
    }
    if (column != 1)
        return;
    const QString typed = row->text(1);
    const int radix = row->hasRadix() ? row->radix : 10;
    const std::optional<std::uint64_t> value =
        Radix::parse(typed, row->kind == Row::Register ? row->size : 0,
                     row->kind == Row::Register ? 0 : row->width + row->highWidth,
                     row->kind == Row::Register && row->isFloat, radix);
    if (!value) {
        emit refused(QStringLiteral("\"%1\" is no %2 value of %3").arg(typed, radixName(radix), row->text(0)));
        restore();
        return;
    }
    if (row->kind == Row::Register) {
        writeRow(row, *value);
        return;
    }
    Row *reg = row->registerRow();
    writeRow(reg, composeField(reg->value, row->number, row->width, *value, row->highOffset, row->highWidth));
    if (reg->access == RegisterAccess::WriteOnly || reg->access == RegisterAccess::None)
        showRow(row, *value);
}
