/*
 * Keeps a saved task's file settings. ApplyFileSetting replaces the filter, default extension,
 * section and recent-file list from one setting.
 */
#include "session/UTaskSession.h"

#include "core/URegistryMruList.h"

TTaskSession::TTaskSession() = default;
TTaskSession::~TTaskSession() = default;

void TTaskSession::ApplyFileSetting(const TSessionFileSetting& setting) {
    // Reset first, so a setting without a sub-key keeps no list from an earlier one.
    FRecentList.reset();
    if (!setting.RecentListSubKey.isEmpty()) {
        FRecentList = std::make_unique<TRegistryMruList>(ProductRegistryKey() + QLatin1Char('\\') +
                                                         setting.RecentListSubKey);
    }
    FFileFilter = setting.FileFilter;
    FDefaultExt = setting.DefaultExt;
    FSectionName = setting.SectionName;
}

QString TTaskSession::EffectiveSectionName() const {
    return FSectionName.isEmpty() ? QStringLiteral("Convert") : FSectionName;
}

void TTaskSession::AddToRecentList(const QString& fileName) {
    if (FRecentList) {
        FRecentList->Add(fileName);
    }
}
