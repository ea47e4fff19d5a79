#include "ui/options/PropertiesChooserDialog.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ui/controls/VeskLabel.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"

#include <QVBoxLayout>

QString propertyDescriptionText(QTreeWidgetItem *item)
{
    const PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    if (!row || !row->propertyValue() || !row->propertyValue()->propertyClass())
        return QStringLiteral("<b>(No Property)</b>");
    const PropertyClass *cls = row->propertyValue()->propertyClass();
    return QStringLiteral("<b>") + cls->shortDescription() + QStringLiteral("</b><p>") + cls->longDescription();
}

PropertyDescriptionLabel::PropertyDescriptionLabel(QWidget *parent, int height, QWidget *grid) : VeskLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFixedHeight(height);
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setScaledContents(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFocusProxy(grid);
}

QSize PropertyDescriptionLabel::sizeHint() const
{
    return QSize(100, height());
}

QSize PropertyDescriptionLabel::minimumSizeHint() const
{
    return QSize(0, height());
}

PropertiesChooserDialog::PropertiesChooserDialog(QWidget *parent, PropertyValueList *list) : QWidget(parent)
{
    setObjectName(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto *label = new VeskLabel(this);
    label->setText(QStringLiteral("&Property values:"));
    layout->addWidget(label);
    m_propertyList = new PropertyListView(this);
    label->setBuddy(m_propertyList);
    layout->addWidget(m_propertyList);

    m_descriptionLabel = new PropertyDescriptionLabel(this, 3 * fontMetrics().height() + 10, m_propertyList);
    layout->addWidget(m_descriptionLabel);

    connect(m_propertyList, &PropertyListView::selectionChanged, this, &PropertiesChooserDialog::propertySelected);
    m_propertyList->setProperties(list, nullptr);
}

PropertiesChooserDialog::~PropertiesChooserDialog()
{
    m_propertyList->clearProperties();
}

void PropertiesChooserDialog::propertySelected(QTreeWidgetItem *item)
{
    m_descriptionLabel->setText(propertyDescriptionText(item));
}
