#pragma once

// A shown main window with stand-in dock windows docked as start-up docks its windows, and the
// settings file read behind the program's back with crudini.

#include "VeskWindowFixture.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

// A tool window as the dock windows are: a caption, an icon (or none) and a focusable inside.
class StandInDock : public QWidget
{
public:
    StandInDock(const QString &caption, QColor colour)
    {
        setWindowTitle(caption);
        setObjectName(caption + QStringLiteral("Window"));
        if (colour.isValid()) {
            QPixmap icon(16, 16);
            icon.fill(colour);
            setWindowIcon(QIcon(icon));
        }
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(caption, this);
        label->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(label);
        setFocusProxy(label);
    }
};

struct DockSpec
{
    const char *caption;
    int site;
    bool editing, debug, fullScreen;
    QColor icon;
};

// Sites: 0 TopLeft, 1 MiddleLeft, 2 BottomLeft, 3 Bottom, 4 TopRight, 5 MiddleRight, 6 BottomRight.
inline const DockSpec standInDocks[] = {
    {"Project", 0, true, true, false, Qt::darkGreen},
    {"Bookmarks", 0, true, true, false, Qt::darkYellow},
    {"Navigator", 1, true, false, false, Qt::darkCyan},
    {"Clipboard", 2, true, true, false, QColor()},   // no icon: no slide button
    {"Output", 3, true, true, true, Qt::darkBlue},
    {"Watch", 4, false, true, false, Qt::darkRed},
    {"Registers", 5, false, true, false, Qt::darkMagenta},
};

// The run state is the debugger's to set; the tests set it directly.
class RunStateWindow : public VeskWindow
{
public:
    void setRunState(int state) { debugSession()->setRunState(DebuggerHost::RunState(state)); }
    // The document area is the document owner's to make; the tests give one of their own.
    void setDocumentArea(QWidget *area) { d->m_documentArea = area; }
    QRect normalGeometry() const { return d->m_normalGeometry; }
};

class VeskWindowDockFixture : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<RunStateWindow>(); }
    RunStateWindow &testWindow() { return static_cast<RunStateWindow &>(window()); }

    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        VeskWindow &w = window();
        if (!w.d->documentArea()) {
            // Stands in for the document area where none is made yet.
            auto *documents = new QLabel(QStringLiteral("documents"));
            documents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            w.d->centralSplitter()->insertWidget(0, documents);
        }
        for (const DockSpec &spec : standInDocks) {
            auto *dock = new StandInDock(QString::fromLatin1(spec.caption), spec.icon);
            m_docks[spec.caption] = dock;
            w.dockWindow(dock, spec.site, spec.editing, spec.debug, spec.fullScreen);
        }
        w.resize(1000, 700);
        w.show();
    }

    QWidget *dock(const char *caption) { return m_docks.at(caption); }
    VeskDockSite *site(int index) { return window().dockSite(index); }
    VeskTabGroup *group(int index) { return site(index)->tabGroup(); }

    // Shown as the user sees it: the site is visible and the window's tab is shown.
    bool isShown(const char *caption)
    {
        QWidget *d = dock(caption);
        for (int i = 0; i < 7; ++i)
            if (group(i)->indexOf(d) >= 0)
                return site(i)->isVisible() && group(i)->isTabShown(d);
        return d->isVisible();
    }

    int siteOf(const char *caption)
    {
        for (int i = 0; i < 7; ++i)
            if (group(i)->indexOf(dock(caption)) >= 0)
                return i;
        return -1;
    }

    QWidget *front(int index)
    {
        QWidget *page = group(index)->stack()->currentWidget();
        return page && group(index)->isTabShown(page) ? page : nullptr;
    }

    QTimer *timer(const char *name) { return window().findChild<QTimer *>(QString::fromLatin1(name)); }
    static void fire(QTimer *timer) { QMetaObject::invokeMethod(timer, "timeout"); }

    // The stored text of a setting key in the settings file, or a null text when it has none.
    static QString fileValue(const QString &key)
    {
        const auto escaped = [](QString text) { return text.replace(QLatin1Char(' '), QLatin1String("%20")); };
        QString iniKey = escaped(QString::fromUtf8(productName()) + QLatin1Char('/') + key);
        iniKey.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), EnvironmentSettings::storeFileName(),
                                            escaped(QString::fromUtf8(companyName())), iniKey});
        p.waitForFinished();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString();
        QString text = QString::fromUtf8(p.readAllStandardOutput()).chopped(1);
        // A text with commas is quoted so that it does not read as a list.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        return text;
    }

private:
    std::map<std::string, QWidget *> m_docks;
};
