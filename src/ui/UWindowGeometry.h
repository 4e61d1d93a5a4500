#pragma once
// Window sizes and positions remembered per user, keyed by the window's objectName, in the registry
// store under "Software\Corvalen\Pendrake\Windows".

class QWidget;
class QMainWindow;

namespace WindowGeometry {
// Call before the window is shown.
void Restore(QWidget* window);
// Call when the window closes.
void Save(const QWidget* window);
void Restore(QMainWindow* window);
void Save(const QMainWindow* window);
} // namespace WindowGeometry
