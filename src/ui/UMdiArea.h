#pragma once
// The child-window area of the main window; while it holds no window it says what to do next
// instead of showing an empty pane.

#include <QMdiArea>

class TMdiArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void SetHint(const QString& hint);
    const QString& Hint() const { return FHint; }
    // Child windows one above the other (horizontal strips) or side by side (vertical strips).
    void TileHorizontally();
    void TileVertically();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void TileInStrips(bool horizontal);

    QString FHint;
};
