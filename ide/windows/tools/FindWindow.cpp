#include "ide/windows/tools/FindWindow.h"

#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

FindWindow *findWindow = nullptr;

FindWindow::FindWindow(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_pages(new QTabWidget(this)), m_find(new QComboBox), m_replace(new QComboBox)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_find->setEditable(true);
    m_replace->setEditable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->addTab(m_find, tr("Find"));
    m_pages->addTab(m_replace, tr("Replace"));
}

FindWindow::~FindWindow()
{
    if (findWindow == this)
        findWindow = nullptr;
}

QString FindWindow::findText() const
{
    return m_find->currentText();
}

FindWindow::Page FindWindow::currentPage() const
{
    return m_pages->currentIndex() == ReplacePage ? ReplacePage : FindPage;
}

void FindWindow::showFind(const QString &text)
{
    show(FindPage, text);
}

void FindWindow::showReplace(const QString &text)
{
    show(ReplacePage, text);
}

void FindWindow::show(Page page, const QString &text)
{
    if (!text.isEmpty())
        m_find->setEditText(text);
    m_pages->setCurrentIndex(page);
}
