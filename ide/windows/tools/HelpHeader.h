#pragma once

#include <QFont>
#include <QFrame>
#include <QList>
#include <QRect>
#include <QStringList>

// The band above a help page: a trail of links to the contents entries that enclose the page,
// separated by " > ", and the page title in large type below it.
class HelpHeader : public QFrame
{
    Q_OBJECT

public:
    explicit HelpHeader(QWidget *parent = nullptr, const char *name = nullptr);

    virtual void setTitle(const QString &title);
    // Titles and targets alternating, from the contents root down to the page on show.
    virtual void setLinks(const QStringList &links);
    QString title() const { return m_title; }
    QStringList links() const { return m_links; }
    const QList<QRect> &linkRects() const { return m_rects; }
    int highlightedLink() const { return m_highlighted; }

signals:
    void linkClicked(const QString &target);
    void linkHighlighted(const QString &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutLinks();
    void moveTo(const QPoint &position);

    QStringList m_links;
    QList<QRect> m_rects;
    QString m_title;
    QFont m_titleFont;
    QFont m_linkFont;
    int m_highlighted = -1;
};
