#pragma once

#include "editors/codeedit/Edit.h"
#include "editors/datasheet/DatasheetLayout.h"

#include <QAbstractScrollArea>
#include <QDomDocument>
#include <QFont>
#include <QSplitter>
#include <QTreeWidgetItem>

class VeskListView;

// The drawn page of the datasheet: one block per register with its title, access, start and a row
// of boxes for its bit fields.
class DatasheetPane : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DatasheetPane(QWidget *parent);
    ~DatasheetPane() override;

    // Lays out every "Register" of the document and lists them, grouped by their parent's name.
    bool loadRegisters(const QDomDocument &document, VeskListView *list);
    const QList<DatasheetRegister> &registers() const { return m_registers; }
    QSize contentsSize() const { return QSize(1000, m_height); }
    // Draws the part of the page from (x, y), width by height, in page coordinates.
    void drawContents(QPainter &painter, int x, int y, int width, int height);

    const QFont &bitNumberFont() const { return m_bitNumberFont; }
    const QFont &bitNameFont() const { return m_bitNameFont; }
    const QFont &titleFont() const { return m_titleFont; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateScrollBars();

    QList<DatasheetRegister> m_registers;
    int m_height = 0;
    QFont m_bitNumberFont;
    QFont m_bitNameFont;
    QFont m_titleFont;
};

// A register's row in the list: where its block stands on the page.
class DatasheetItem : public QTreeWidgetItem
{
public:
    DatasheetItem(QTreeWidgetItem *parent, const QString &text, int top);
    int top() const { return m_top; }

private:
    int m_top;
};

// The read-only document that shows a register description as a datasheet: the registers listed
// on the left, the page on the right.
class DatasheetView : public QSplitter, public Edit
{
    Q_OBJECT

public:
    DatasheetView(QWidget *parent, const char *name, Qt::WindowFlags flags);
    ~DatasheetView() override;

    VeskListView *registerList() const { return m_list; }
    DatasheetPane *pane() const { return m_pane; }

    // Edit
    Path path() const override { return m_path; }
    void setReadOnly(ModState, bool) override {}
    bool load(const Path &path) override;
    bool isModified() const override { return false; }
    bool isReadOnly() const override { return true; }
    bool save() override { return false; }
    using QSplitter::close;
    bool close(bool alsoDelete) override;
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    bool isActionEnabled(int) override { return false; }

public slots:
    void itemSelected(QTreeWidgetItem *item);

signals:
    void finished();
    void editorFocused();
    void renamed(Edit *edit);
    void saved(Edit *edit);

private:
    Path m_path;
    QDomDocument m_document;
    VeskListView *m_list;
    DatasheetPane *m_pane;
};
