#include "ui/dialogs/BooleanCheckListItemPropertyAcceptor.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/dialogs/VeskDialog.h"
#include "ui/settings/widgets/WidgetInitializer.h"

#include "DialogTestSupport.h"

#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class VeskDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        parent.setGeometry(100, 100, 800, 600);
    }
    EnvironmentPropertyValue *geometry(const char *name)
    {
        return environmentSettings->findValue(QStringLiteral("Environment/%1/Geometry").arg(name));
    }
    QRect desktop() const { return QGuiApplication::primaryScreen()->geometry(); }

    QWidget parent;
};

class CountingPage : public QLabel, public WidgetInitializer
{
public:
    using QLabel::QLabel;
    void initialize() override { ++count; }
    int count = 0;
};

} // namespace

TEST_F(VeskDialogTest, DefaultPlaceComesFromTheParentsSizeOnly)
{
    VeskDialog dialog(&parent, "d", true, nullptr, QSize(400, 300));
    EXPECT_EQ(dialog.geometry(), QRect(200, 150, 400, 300));
    EXPECT_EQ(dialog.geometrySetting(), nullptr);
    dialog.accept();
    QFile store(EnvironmentSettings::storeFileName());
    if (store.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(store.readAll().contains("Geometry"));
    }
}

TEST_F(VeskDialogTest, ClosingStoresTheGeometryAndTheNextDialogOpensThere)
{
    {
        VeskDialog dialog(&parent, "d", true, "Macros Dialog", QSize(400, 300));
        ASSERT_NE(dialog.geometrySetting(), nullptr);
        EXPECT_EQ(dialog.geometrySetting()->propertyClass()->name(), "Environment/Macros Dialog/Geometry");
        EXPECT_EQ(dialog.geometrySetting()->propertyClass()->group(), "(Internal Settings)");
        EXPECT_EQ(dialog.geometrySetting()->propertyClass()->shortDescription(), "(Internal Geometry)");
        EXPECT_EQ(dialog.geometry(), QRect(200, 150, 400, 300));
        dialog.setGeometry(30, 40, 350, 250);
        dialog.accept();
    }
    EXPECT_EQ(geometry("Macros Dialog")->valueText(), "30,40,350,250");
    QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
    EXPECT_EQ(store.value(EnvironmentSettings::keyPrefix() + "Environment/Macros Dialog/Geometry").toString(),
              "30,40,350,250");

    VeskDialog again(&parent, "d", true, "Macros Dialog", QSize(400, 300));
    EXPECT_EQ(again.geometry(), QRect(30, 40, 350, 250));
    again.setGeometry(10, 20, 300, 200);
    again.reject();
    EXPECT_EQ(geometry("Macros Dialog")->valueText(), "10,20,300,200");

    VeskDialog closed(&parent, "d", true, "Macros Dialog", QSize(400, 300));
    closed.show();
    closed.setGeometry(50, 60, 320, 240);
    closed.close();  // the title bar's close goes through reject
    EXPECT_EQ(geometry("Macros Dialog")->valueText(), "50,60,320,240");
}

TEST_F(VeskDialogTest, UnreadableStoredGeometryGivesTheDefault)
{
    for (const char *text : {"", "10,20,300", "10,20,x,200", "1,2,3,4,5", "a,b,c,d"}) {
        {
            VeskDialog d(&parent, "d", true, "New File Dialog", QSize(400, 300));
            d.geometrySetting()->setValue(QString::fromLatin1(text));
        }
        VeskDialog dialog(&parent, "d", true, "New File Dialog", QSize(400, 300));
        EXPECT_EQ(dialog.geometry(), QRect(200, 150, 400, 300)) << text;
    }
}

TEST_F(VeskDialogTest, GeometryPartlyOffTheDesktopIsCut)
{
    const QRect screen = desktop();
    const QRect stored(screen.right() - 99, 10, 300, 200);
    EXPECT_EQ(VeskDialog::placement(stored, &parent, QSize(400, 300)),
              QRect(screen.right() - 99, 10, 100, 200));
}

TEST_F(VeskDialogTest, GeometryOnNoScreenFallsBackToTheDefaultPlace)
{
    const QRect screen = desktop();
    {
        VeskDialog d(&parent, "d", true, "Quick Watch Dialog", QSize(400, 300));
        d.geometrySetting()->setValue(QRect(screen.right() + 500, screen.bottom() + 500, 300, 200));
    }
    VeskDialog dialog(&parent, "d", true, "Quick Watch Dialog", QSize(400, 300));
    EXPECT_EQ(dialog.geometry(), QRect(200, 150, 400, 300));
    EXPECT_EQ(VeskDialog::placement(QRect(-5000, -5000, 300, 200), &parent, QSize(400, 300)),
              QRect(200, 150, 400, 300));
}

TEST_F(VeskDialogTest, PageDialogAddsPagesOnceAndShowsThemByName)
{
    PageDialog dialog(&parent, "options", true, "Environment Options Dialog", QSize(640, 480));
    EXPECT_GE(dialog.minimumWidth(), 600);
    EXPECT_GE(dialog.minimumHeight(), 430);
    auto *general = new CountingPage(QStringLiteral("general"), dialog.pageStack());
    auto *build = new CountingPage(QStringLiteral("build"), dialog.pageStack());
    auto *other = new QLabel(QStringLiteral("other"), dialog.pageStack());
    dialog.addPage("General", general);
    dialog.addPage("Building", build);
    dialog.addPage("General", other);
    EXPECT_EQ(dialog.pageButton("General")->text(), "  General  ");
    EXPECT_EQ(dialog.currentPageName(), "");

    dialog.showPage("  General ");
    EXPECT_EQ(dialog.currentPage(), general);
    EXPECT_EQ(dialog.currentPageName(), "General");
    EXPECT_TRUE(dialog.pageButton("General")->isChecked());
    EXPECT_EQ(general->count, 1);

    QTest::mouseClick(dialog.pageButton("Building"), Qt::LeftButton);
    EXPECT_EQ(dialog.currentPage(), build);
    EXPECT_EQ(dialog.currentPageName(), "Building");
    EXPECT_FALSE(dialog.pageButton("General")->isChecked());
    dialog.showPage("General");
    dialog.showPage("Building");
    EXPECT_EQ(general->count, 1);
    EXPECT_EQ(build->count, 1);

    dialog.showPage("Nowhere");
    EXPECT_FALSE(dialog.pageButton("Building")->isChecked());
    EXPECT_EQ(dialog.currentPage(), build);
    EXPECT_EQ(dialog.currentPageName(), "Building");

    dialog.addPage("Two  Blanks", other);
    dialog.showPage("Two  Blanks");
    EXPECT_EQ(dialog.currentPage(), build);

    dialog.show();
    saveScreen(&dialog, "page-dialog");
}

TEST_F(VeskDialogTest, PageDialogButtonsAcceptAndRejectAndStoreGeometry)
{
    PageDialog dialog(&parent, "options", true, "Environment Options Dialog", QSize(640, 480));
    dialog.show();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(VeskDialog::storedRect(geometry("Environment Options Dialog")->valueText()), dialog.geometry());
    dialog.show();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(VeskDialogTest, BooleanCheckItemWritesItsStateOnAccept)
{
    EnvironmentPropertyValue *value = setting("Environment/Build/Build Before Debug");
    value->setValue(true);
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, QStringList("Build"));
    auto *item = new BooleanCheckListItemPropertyAcceptor(root, "Build before debugging", value);
    EXPECT_TRUE(item->isOn());
    item->setOn(false);
    EXPECT_TRUE(value->boolValue());
    PropertyAcceptorInterface *acceptor = item;
    acceptor->accept();
    EXPECT_EQ(value->valueText(), "No");
}
