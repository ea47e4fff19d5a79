#pragma once

#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskFloatingWindow.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowHost.h"

#include <QApplication>
#include <QBoxLayout>
#include <QSplitter>

#include <array>

// A main window as the IDE lays it out: seven dock sites around a document group, installed as
// the framework's host.
class TestMainWindow : public QWidget, public WindowHost
{
public:
    TestMainWindow()
    {
        setWindowTitle("Kestrun");
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        vertical = new QSplitter(Qt::Vertical, this);
        outer->addWidget(vertical);
        horizontal = new QSplitter(Qt::Horizontal, vertical);
        auto *leftColumn = new QSplitter(Qt::Vertical, horizontal);
        documents = new VeskTabGroup(horizontal, "documents");
        documents->setTabHideMode(VeskTabGroup::NeverHide);
        documents->setDocumentGroup(true);
        auto *rightColumn = new QSplitter(Qt::Vertical, horizontal);
        static const char *const names[7] = {"TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
                                             "TopRight", "MiddleRight", "BottomRight"};
        for (int i = 0; i < 7; ++i) {
            QWidget *parent = i < 3 ? leftColumn : i == 3 ? static_cast<QWidget *>(vertical) : rightColumn;
            sites[i] = new VeskDockSite(i == 3 ? 0 : 1, parent, names[i]);
        }
        layoutSplitters();
        resize(800, 560);
        setWindowHost(this);
    }

    ~TestMainWindow() override { setWindowHost(nullptr); }

    // A tool window shown in a site.
    QWidget *addToolWindow(int site, const QString &caption, QWidget *window = nullptr)
    {
        if (!window)
            window = new QWidget;
        window->setWindowTitle(caption);
        sites[site]->insertTab(window, -1, true);
        showWindow(window, true);
        QApplication::processEvents();
        layoutSplitters();
        QApplication::processEvents();
        return window;
    }

    QWidget *mainWidget() const override { return const_cast<TestMainWindow *>(this); }
    VeskDockSite *dockSite(int index) const override { return index >= 0 && index < 7 ? sites[index] : nullptr; }
    void floatClosed(VeskFloatingWindow *window) override { closedFloats.append(window); }
    QList<QWidget *> visibleToolWindows() const override { return toolWindows; }
    QList<QWidget *> documentWindows() const override { return documentList; }
    QWidget *activeEdit(int) const override { return active; }
    QString editorFilePath(QWidget *window) const override { return filePaths.value(window); }
    QStringList fileKinds() const override { return kinds; }
    int workspaceMode() const override { return workspace; }
    bool wasHidden() const override { return closing; }
    void focusWindow(QWidget *window) override
    {
        focused = window;
        WindowHost::focusWindow(window);
    }

    // Columns that held only hidden sites were squeezed to nothing; give them room again.
    void layoutSplitters()
    {
        horizontal->setSizes({180, 440, 180});
        vertical->setSizes({420, 140});
    }

    QSplitter *vertical = nullptr;
    QSplitter *horizontal = nullptr;
    std::array<VeskDockSite *, 7> sites{};
    VeskTabGroup *documents = nullptr;
    QList<VeskFloatingWindow *> closedFloats;
    QList<QWidget *> toolWindows;
    QList<QWidget *> documentList;
    QHash<QWidget *, QString> filePaths;
    QStringList kinds;
    QWidget *active = nullptr;
    QWidget *focused = nullptr;
    int workspace = 1;
    bool closing = false;
};
