#include "ui/controls/VeskLineEdit.h"

#include "ui/controls/FrameDrawing.h"

#include <QFrame>
#include <QPainter>

VeskLineEdit::VeskLineEdit(QWidget *parent, const QString &name) : QLineEdit(parent)
{
    setObjectName(name);
    // The toolkit's frame is replaced by our own one-pixel box; the text keeps clear of it.
    setFrame(false);
    setTextMargins(lineWidth(), lineWidth(), lineWidth(), lineWidth());
}

int VeskLineEdit::frameStyle() const
{
    return QFrame::Box | QFrame::Plain;
}

void VeskLineEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    drawPlainBoxFrame(&p, this, frameStyle(), rect(), lineWidth());
}
