/*
 * Stores each window's geometry, and main-window or splitter state, as binary registry values
 * under one key. The value name is the widget's objectName plus "Geometry" or "State", so
 * "MainForm" uses "MainFormGeometry".
 */
#include "ui/UWindowGeometry.h"

#include "core/URegistryUtil.h"

#include <QMainWindow>
#include <QSplitter>
#include <QWidget>

namespace {
const QString Key = QStringLiteral("Software\\Corvalen\\Pendrake\\Windows");

QString Name(const QWidget* window, const char* what) {
    return window->objectName() + QLatin1String(what);
}
} // namespace

namespace WindowGeometry {
void Restore(QWidget* window) {
    // A missing value leaves the widget's own default geometry as it is.
    if (RegValueExists(Key, Name(window, "Geometry"))) {
        window->restoreGeometry(ReadRegBinary(Key, Name(window, "Geometry")));
    }
}

void Save(const QWidget* window) {
    WriteRegBinary(Key, Name(window, "Geometry"), window->saveGeometry());
}

void Restore(QMainWindow* window) {
    // The cast calls the QWidget overload rather than this one.
    Restore(static_cast<QWidget*>(window));
    if (RegValueExists(Key, Name(window, "State"))) {
        window->restoreState(ReadRegBinary(Key, Name(window, "State")));
    }
}

void Save(const QMainWindow* window) {
    Save(static_cast<const QWidget*>(window));
    WriteRegBinary(Key, Name(window, "State"), window->saveState());
}

void Restore(QSplitter* splitter) {
    if (RegValueExists(Key, Name(splitter, "State"))) {
        splitter->restoreState(ReadRegBinary(Key, Name(splitter, "State")));
    }
}

void Save(const QSplitter* splitter) {
    WriteRegBinary(Key, Name(splitter, "State"), splitter->saveState());
}
} // namespace WindowGeometry
