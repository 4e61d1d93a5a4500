#include "ui/UMdiArea.h"

#include <QPainter>

void TMdiArea::SetHint(const QString& hint) {
    FHint = hint;
    viewport()->update();
}

void TMdiArea::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (FHint.isEmpty() || !subWindowList().isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Light));
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    painter.setFont(font);
    const QRect box = viewport()->rect().adjusted(40, 40, -40, -40);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, FHint);
}
