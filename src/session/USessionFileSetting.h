#pragma once
// Per convert type: where its recent-file list lives, the file dialogs' filter, the default extension
// (without the dot) and the section that holds the session's keys.

#include <QString>

struct TSessionFileSetting {
    QString RecentListSubKey;
    QString FileFilter;
    QString DefaultExt;
    QString SectionName;

    bool IsEmpty() const {
        return RecentListSubKey.isEmpty() && DefaultExt.isEmpty() && SectionName.isEmpty();
    }
    // "Convert" when no section name is set.
    QString SectionOrDefault() const {
        return SectionName.isEmpty() ? QStringLiteral("Convert") : SectionName;
    }
};

// Registry key of the product under which the recent-file lists live.
inline QString ProductRegistryKey() {
    return QStringLiteral("Software\\Corvalen\\Pendrake");
}
