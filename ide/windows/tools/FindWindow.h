#pragma once

#include <QWidget>

class QComboBox;
class QTabWidget;

// The find and replace tool window: a find page and a replace page over the search text.
class FindWindow : public QWidget
{
    Q_OBJECT

public:
    enum Page { FindPage = 0, ReplacePage = 1 };

    FindWindow(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~FindWindow() override;

    QString findText() const;
    Page currentPage() const;

    // A non-empty text becomes the search text; then the page is shown.
    void showFind(const QString &text);
    void showReplace(const QString &text);

private:
    void show(Page page, const QString &text);

    QTabWidget *m_pages;
    QComboBox *m_find;
    QComboBox *m_replace;
};

extern FindWindow *findWindow;
