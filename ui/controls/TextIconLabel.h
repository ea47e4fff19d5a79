#pragma once

#include "ui/controls/VeskLabel.h"

#include <QIcon>

#include <array>

// A label of up to four segments, each an icon and a text, drawn in a row.
class TextIconLabel : public VeskLabel
{
    Q_OBJECT
public:
    static constexpr int Segments = 4;

    explicit TextIconLabel(QWidget *parent = nullptr, const QString &name = QString(),
                           Qt::WindowFlags flags = {});

    virtual void setSegmentIcon(int index, const QIcon &icon);
    virtual void setSegmentText(int index, const QString &text);
    QString segmentText(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawContents(QPainter *painter);

private:
    QPixmap segmentPixmap(int index) const;

    std::array<QString, Segments> m_segmentTexts;
    std::array<QIcon, Segments> m_segmentIcons;
};
