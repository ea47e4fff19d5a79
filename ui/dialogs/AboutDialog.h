#pragma once

#include "ui/controls/VeskLabel.h"

#include <QDialog>

// The About picture with the release line and the owner's notice printed over its lower left.
class AboutLabel : public VeskLabel
{
    Q_OBJECT
public:
    explicit AboutLabel(QWidget *parent = nullptr);

    // "Release 1.7 Build 19 (Dec 15 2026 23:10:54)"
    static QString releaseLine();
    static QString noticeLine();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawContents(QPainter *painter);
};

// The IDE's About box.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    AboutDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                Qt::WindowFlags flags = {});

    AboutLabel *aboutLabel() const { return m_label; }

private:
    AboutLabel *m_label;
};
