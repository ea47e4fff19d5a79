#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>

class DiffDisplayWidget;
class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

// The file comparison document: two file name fields with browse buttons above the viewer.
class DiffDocument : public QWidget
{
    Q_OBJECT

public:
    explicit DiffDocument(QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());

    DiffDisplayWidget *viewer() const { return m_viewer; }
    QLineEdit *leftEdit() const { return m_leftEdit; }
    QLineEdit *rightEdit() const { return m_rightEdit; }

    // A text file's lines as the comparison reads them (line ends translated, split at line feeds,
    // empty lines kept); false when the file cannot be opened for reading.
    static bool readLines(const QString &fileName, QStringList &lines);

public slots:
    void setLeftFileName(const QString &name);
    void setRightFileName(const QString &name);
    void browseLeft();
    void browseRight();
    void refresh();
    void recompare();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void swapFiles();

signals:
    void note(const QString &text);
    void message(const QString &text);

private slots:
    void focusLeftEdit();
    void focusRightEdit();

private:
    DiffDisplayWidget *m_viewer;
    QLineEdit *m_leftEdit;
    QLineEdit *m_rightEdit;
    QToolButton *m_leftBrowse;
    QToolButton *m_rightBrowse;
};

// A modal dialog showing the differences of two line lists.
class DiffDialog : public QDialog
{
    Q_OBJECT

public:
    DiffDialog(QWidget *parent, const QString &leftTitle, const QString &rightTitle, const QStringList &first,
               const QStringList &second);

    DiffDisplayWidget *viewer() const { return m_viewer; }

    // Shows the differences of two texts (split at line feeds) in a modal run.
    static void showTexts(QWidget *parent, const QString &leftTitle, const QString &rightTitle,
                          const QString &first, const QString &second);
    // The same for two text files, titled with their names; false, with nothing shown, when a file
    // cannot be read (the name of the file that failed goes to unreadable).
    static bool showFiles(QWidget *parent, const QString &leftFile, const QString &rightFile,
                          QString *unreadable = nullptr);

private:
    QAction *m_next;
    QAction *m_previous;
    QAction *m_sideBySide;
    QAction *m_aboveAndBelow;
    DiffDisplayWidget *m_viewer;
};
