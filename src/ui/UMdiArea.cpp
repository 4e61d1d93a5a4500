/*
 * Paints a centered hint over the empty child-window area and tiles the open, non-minimized child
 * windows into equal full-width or full-height strips. Changing the hint repaints at once, and the
 * hint disappears as soon as any window is open.
 */
#include "ui/UMdiArea.h"

#include <QMdiSubWindow>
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

void TMdiArea::TileHorizontally() {
    TileInStrips(true);
}

void TMdiArea::TileVertically() {
    TileInStrips(false);
}

// Integer division leaves the remainder unused: a 601-pixel-high area with 3 windows gets strips
// 200 high at 0, 200 and 400. showNormal runs first so a maximized window accepts the new
// geometry.
void TMdiArea::TileInStrips(bool horizontal) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : subWindowList()) {
        if (!window->isMinimized()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    const QRect area = viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        window->showNormal();
        if (horizontal) {
            const int height = area.height() / count;
            window->setGeometry(0, i * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            window->setGeometry(i * width, 0, width, area.height());
        }
    }
}
