/*
 * Lets the user pick paper size, source, orientation and margins, with a small drawing of the
 * resulting sheet beside them. The radio buttons and spin boxes hold their own values, which the
 * getters read directly, while the page size index is kept in a member. User edits arrive at
 * updatePreview or paperSizeChanged, which hand the values to the preview widget; that stores them
 * and repaints. The setters for callers update control and preview together. Nothing is written to
 * any settings here, so a caller has to read the getters itself.
 */
#include "ui/dialogs/QPageSetupDialog.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/PageSizes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextStream>
#include <QVBoxLayout>

QPagePreviewWidget::QPagePreviewWidget(QWidget *parent) : QWidget(parent) {}

// These setters only store the value and schedule a repaint. Qt merges pending updates, so setting
// several values in a row leads to one paint event.
void QPagePreviewWidget::setLeftMargin(int mm) { m_left = mm; update(); }
void QPagePreviewWidget::setRightMargin(int mm) { m_right = mm; update(); }
void QPagePreviewWidget::setTopMargin(int mm) { m_top = mm; update(); }
void QPagePreviewWidget::setBottomMargin(int mm) { m_bottom = mm; update(); }
void QPagePreviewWidget::setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; update(); }
void QPagePreviewWidget::setPageSize(int pageSize) { m_pageSize = pageSize; update(); }

// Fits the sheet into the widget with 10 pixels free at both ends of its longer side, and centres
// the other side. A4 portrait (595 x 842) in a widget of 200 x 300 gives h = 280 and w = 280 * 595
// / 842 = 197, at (1, 10). In landscape it gives w = 180 and h = 127, at (10, 86).
QRect QPagePreviewWidget::sheetRect() const
{
    QSize sheet = pageSizePoints(m_pageSize);
    if (m_orientation == QPageLayout::Landscape)
        sheet.transpose();
    const int W = sheet.width(), H = sheet.height();
    int w, h, x, y;
    // Decided by the shape after the swap, not by the orientation: Ledger is 1225 x 791 in the
    // table, so it lies wide in portrait and stands tall in landscape.
    if (W > H) {
        w = width() - 20;
        h = w * H / W;
        x = 10;
        y = (height() - h) / 2;
    } else {
        h = height() - 20;
        w = h * W / H;
        y = 10;
        x = (width() - w) / 2;
    }
    return QRect(x, y, w, h);
}

// Converts each margin from millimetres to points, then scales it by the drawn sheet's share of
// the real one. On the 197 x 280 A4 sheet, 15 mm are 43 points, which become 43 * 197 / 595 = 14
// pixels at the left and 43 * 280 / 842 = 14 at the top, leaving 169 x 252.
QRect QPagePreviewWidget::marginRect() const
{
    QSize sheet = pageSizePoints(m_pageSize);
    if (m_orientation == QPageLayout::Landscape)
        sheet.transpose();
    const QRect s = sheetRect();
    const int w = s.width(), h = s.height();
    const int l = millimetresToPoints(m_left) * w / sheet.width();
    const int r = millimetresToPoints(m_right) * w / sheet.width();
    const int t = millimetresToPoints(m_top) * h / sheet.height();
    const int b = millimetresToPoints(m_bottom) * h / sheet.height();
    // Opposite margins that meet or overlap leave no area. Left and right of 110 mm each on that
    // sheet take 206 of its 197 pixels, so the result is a null rectangle and paintEvent draws no
    // margin lines.
    if (l + r >= w || t + b >= h)
        return QRect();
    return QRect(s.x() + l, s.y() + t, w - l - r, h - t - b);
}

void QPagePreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect sheet = sheetRect();
    // The shadow goes first, shifted by 5 pixels, so that the sheet drawn next covers all of it
    // but a strip at the right and bottom.
    p.fillRect(sheet.translated(5, 5), palette().dark());
    p.setBrush(palette().base());
    // Outlines cover exactly the rectangle's pixels, as the fill does.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    const QRect margins = marginRect();
    if (!margins.isNull()) {
        p.setBrush(Qt::NoBrush);
        // A pen of width 0 is cosmetic and stays one pixel wide.
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.drawRect(margins.adjusted(0, 0, -1, -1));
    }
}

namespace kestrunui {

// Builds the controls with their starting values first and connects them last, so no signal
// reaches updatePreview before the preview widget exists.
QPageSetupDialog::QPageSetupDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("QPageSetupDialog"));
    setModal(modal);
    setWindowTitle(tr("Page Setup"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    outer->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    outer->addLayout(top);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    top->addLayout(left);

    auto *paper = new QGroupBox(tr("Paper"), this);
    paper->setObjectName(QStringLiteral("paperGroupBox"));
    auto *paperGrid = new QGridLayout(paper);
    paperGrid->setContentsMargins(11, 11, 11, 11);
    paperGrid->setSpacing(6);
    auto *sizeLabel = new QLabel(tr("Si&ze:"), paper);
    sizeLabel->setObjectName(QStringLiteral("paperSizeLabel"));
    m_paperSize = new QComboBox(paper);
    m_paperSize->setObjectName(QStringLiteral("paperSizeCombo"));
    m_paperSize->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Items are added in table order, so an item's position is its page size index.
    // paperSizeChanged depends on that in both directions, for the index it receives and the one
    // it selects.
    for (int i = 0; i < pageSizeCount; ++i) {
        const QString n = paperSizeName(i);
        m_paperSize->addItem(QIcon(n.startsWith(QLatin1String("Envelope")) ? *iconEnvelope() : *iconPaper()), n);
    }
    sizeLabel->setBuddy(m_paperSize);
    auto *sourceLabel = new QLabel(tr("&Source:"), paper);
    sourceLabel->setObjectName(QStringLiteral("paperSourceLabel"));
    m_paperSource = new QComboBox(paper);
    m_paperSource->setObjectName(QStringLiteral("paperSourceCombo"));
    m_paperSource->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Offers sources 1 "Lower" to 11 "Cassette" and leaves out 0 and 12. An item's position is
    // therefore one less than its source number: item 0 is source 1.
    for (int i = 1; i <= 11; ++i)
        m_paperSource->addItem(QIcon(*iconPrinter()), paperSourceName(i));
    sourceLabel->setBuddy(m_paperSource);
    paperGrid->addWidget(sizeLabel, 0, 0);
    paperGrid->addWidget(m_paperSize, 0, 1);
    paperGrid->addWidget(sourceLabel, 1, 0);
    paperGrid->addWidget(m_paperSource, 1, 1);
    left->addWidget(paper);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(6);
    left->addLayout(lower);
    auto *orientationBox = new QGroupBox(tr("Orientation"), this);
    orientationBox->setObjectName(QStringLiteral("orientationGroupBox"));
    auto *orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->setContentsMargins(11, 11, 11, 11);
    orientationLayout->setSpacing(6);
    m_portrait = new QRadioButton(tr("Portrait"), orientationBox);
    m_portrait->setObjectName(QStringLiteral("portraitRadioButton"));
    m_landscape = new QRadioButton(tr("Landscape"), orientationBox);
    m_landscape->setObjectName(QStringLiteral("landscapeRadioButton"));
    // Makes the two buttons exclusive, so checking one clears the other and orientation() needs to
    // ask only the portrait button.
    auto *group = new QButtonGroup(orientationBox);
    group->addButton(m_portrait);
    group->addButton(m_landscape);
    m_portrait->setChecked(true);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    lower->addWidget(orientationBox);

    auto *marginBox = new QGroupBox(tr("Margins (millimeters)"), this);
    marginBox->setObjectName(QStringLiteral("marginGroupBox"));
    auto *marginGrid = new QGridLayout(marginBox);
    marginGrid->setContentsMargins(11, 11, 11, 11);
    marginGrid->setSpacing(6);
    // Each row names the member that receives its spin box. The label goes into the given column
    // and the spin box into the next, so the pairs fill columns 0 to 1 and 3 to 4, with the spacer
    // between them in column 2.
    struct MarginCell { const char *labelName, *text, *spinName; QSpinBox **spin; int row, column; };
    const MarginCell cells[] = {
        {"marginLeftLabel", "&Left:", "margin-left-spin", &m_leftSpin, 0, 0},
        {"marginRightLabel", "&Right", "margin-right-spin", &m_rightSpin, 0, 3},
        {"marginTopLabel", "&Top", "margin-top-spin", &m_topSpin, 1, 0},
        {"marginBottomLabel", "&Bottom", "margin-bottom-spin", &m_bottomSpin, 1, 3},
    };
    for (const MarginCell &c : cells) {
        auto *label = new QLabel(tr(c.text), marginBox);
        label->setObjectName(QString::fromLatin1(c.labelName));
        auto *spin = new QSpinBox(marginBox);
        spin->setObjectName(QString::fromLatin1(c.spinName));
        // A spin box clamps what it is given to its range, so the margin getters return 1 to 250
        // mm.
        spin->setRange(1, 250);
        spin->setSingleStep(1);
        spin->setValue(15);
        label->setBuddy(spin);
        marginGrid->addWidget(label, c.row, c.column);
        marginGrid->addWidget(spin, c.row, c.column + 1);
        *c.spin = spin;
    }
    marginGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2, 2, 1);
    lower->addWidget(marginBox);

    auto *previewBox = new QGroupBox(tr("Preview"), this);
    previewBox->setObjectName(QStringLiteral("previewGroupBox"));
    previewBox->setMinimumWidth(150);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(10, 10, 10, 10);
    previewLayout->setSpacing(0);
    m_preview = new QPagePreviewWidget(previewBox);
    previewLayout->addWidget(m_preview);
    top->addWidget(previewBox);

    outer->addItem(new QSpacerItem(20, 4));
    auto *buttons = new QHBoxLayout;
    // Looked up once, while the dialog is built; the label stays empty when no default printer is
    // found.
    auto *printer = new QLabel(defaultPrinterName(), this);
    printer->setObjectName(QStringLiteral("PrinterNameLabel"));
    buttons->addWidget(printer);
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QPageSetupDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QPageSetupDialog::reject);

    // Each call places the second widget after the first, so the calls have to follow the chain
    // from its start to its end.
    setTabOrder(m_paperSize, m_paperSource);
    setTabOrder(m_paperSource, m_portrait);
    setTabOrder(m_portrait, m_leftSpin);
    setTabOrder(m_leftSpin, m_rightSpin);
    setTabOrder(m_rightSpin, m_topSpin);
    setTabOrder(m_topSpin, m_bottomSpin);
    setTabOrder(m_bottomSpin, ok);
    setTabOrder(ok, cancel);

    // The clicked signal comes from user action only, not from setChecked, which is why
    // setOrientation has to update the preview itself.
    connect(m_portrait, &QRadioButton::clicked, this, &QPageSetupDialog::updatePreview);
    connect(m_landscape, &QRadioButton::clicked, this, &QPageSetupDialog::updatePreview);
    for (QSpinBox *spin : {m_leftSpin, m_rightSpin, m_topSpin, m_bottomSpin})
        connect(spin, &QSpinBox::valueChanged, this, &QPageSetupDialog::updatePreview);
    // The activated signal is likewise sent only for a choice by the user, so selecting an item
    // from code doesn't call the slot.
    connect(m_paperSize, &QComboBox::activated, this, &QPageSetupDialog::paperSizeChanged);
    // The starting values were set before the connections existed, so they are passed to the
    // preview here.
    updatePreview();
}

// Tries the sources in order of precedence and returns the first name found: PRINTER, LPDEST, the
// user's options file, then the system's. A variable that is set but empty counts as missing, and
// a file that can't be opened is skipped.
QString QPageSetupDialog::defaultPrinterName()
{
    for (const char *variable : {"PRINTER", "LPDEST"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    // The printing system's own default: the "Default" line of the user's, then the system's options.
    const QStringList files = {QDir::homePath() + QStringLiteral("/.cups/lpoptions"),
                               QStringLiteral("/etc/cups/lpoptions")};
    for (const QString &fileName : files) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        while (!in.atEnd()) {
            // Simplifying first collapses runs of white space, so the split yields no empty words
            // between the real ones. A blank line gives a single empty word and fails the size
            // test.
            const QStringList words = in.readLine().simplified().split(QLatin1Char(' '));
            // Cuts off an instance name after the slash: "Default office/draft sides=one" gives
            // "office". The first matching line ends the search.
            if (words.size() >= 2 && words[0].compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
                return words[1].section(QLatin1Char('/'), 0, 0);
        }
    }
    return QString();
}

QPageLayout::Orientation QPageSetupDialog::orientation() const
{
    return m_portrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
}

int QPageSetupDialog::leftMargin() const { return m_leftSpin->value(); }
int QPageSetupDialog::rightMargin() const { return m_rightSpin->value(); }
int QPageSetupDialog::topMargin() const { return m_topSpin->value(); }
int QPageSetupDialog::bottomMargin() const { return m_bottomSpin->value(); }

void QPageSetupDialog::setLeftMargin(int mm) { m_leftSpin->setValue(mm); m_preview->setLeftMargin(mm); }
void QPageSetupDialog::setRightMargin(int mm) { m_rightSpin->setValue(mm); m_preview->setRightMargin(mm); }
void QPageSetupDialog::setTopMargin(int mm) { m_topSpin->setValue(mm); m_preview->setTopMargin(mm); }
void QPageSetupDialog::setBottomMargin(int mm) { m_bottomSpin->setValue(mm); m_preview->setBottomMargin(mm); }

void QPageSetupDialog::setOrientation(QPageLayout::Orientation orientation)
{
    (orientation != QPageLayout::Portrait ? m_landscape : m_portrait)->setChecked(true);
    // Checking the button from code emits no clicked signal, so without this line the preview
    // would keep the old orientation.
    m_preview->setOrientation(orientation);
}

void QPageSetupDialog::setPageSize(int pageSize)
{
    // Shares the combo box's slot, so an index from a caller gets the same range check as one from
    // the user.
    paperSizeChanged(pageSize);
}

void QPageSetupDialog::paperSizeChanged(int pageSize)
{
    // Sizes outside the table (30 "Custom" among them) are never offered: they count as A4.
    if (pageSize < 0 || pageSize >= pageSizeCount)
        pageSize = 0;
    // Kept as a member because updatePreview passes it on again whenever a margin or the
    // orientation changes.
    m_pageSize = pageSize;
    // Changes nothing after a user's choice, as the item is already current; it matters when
    // setPageSize is the caller.
    m_paperSize->setCurrentIndex(pageSize);
    m_preview->setPageSize(pageSize);
}

// Passes on every value instead of just the changed one, so a single slot can serve the radio
// buttons and all the spin boxes; the arguments of their signals are dropped.
void QPageSetupDialog::updatePreview()
{
    m_preview->setOrientation(orientation());
    m_preview->setPageSize(m_pageSize);
    m_preview->setLeftMargin(m_leftSpin->value());
    m_preview->setRightMargin(m_rightSpin->value());
    m_preview->setTopMargin(m_topSpin->value());
    m_preview->setBottomMargin(m_bottomSpin->value());
}

} // namespace kestrunui
