#pragma once
// Window sizes and positions remembered per user, keyed by the window's objectName, in the registry
// store under "Software\Corvalen\Pendrake\Windows".

class QWidget;
class QMainWindow;
class QSplitter;

namespace WindowGeometry {
// Call before the window is shown.
void Restore(QWidget* window);
// Call when the window closes.
void Save(const QWidget* window);
void Restore(QMainWindow* window);
void Save(const QMainWindow* window);
// A splitter's division, shared by every window that has a splitter of that objectName.
void Restore(QSplitter* splitter);
void Save(const QSplitter* splitter);
} // namespace WindowGeometry
