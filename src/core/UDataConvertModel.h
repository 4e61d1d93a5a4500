#pragma once
// Base of every persisted option object of a conversion session ("model"): each model writes its own
// keys into one section of the session file and reads them back, and can tell whether another object
// of its class holds the same values.

#include "core/UObject.h"

#include <QString>

#include <climits>

class TMyIniFile;

class TDataConvertModel : public TObject {
    PD_CLASS(TDataConvertModel)
public:
    virtual void SaveToFile(const QString& fileName, const QString& section);
    virtual void LoadFromFile(const QString& fileName, const QString& section);
    // True when every persisted value equals the other's; objects of another class never match.
    virtual bool SameAs(const TDataConvertModel& other) const;
    // Re-reads from the database what the options describe.
    virtual void Refresh() {}
    virtual QString GetDescription() const;

    // Absolute form of a session file path, as loading uses it.
    static QString ExpandFileName(const QString& fileName);
    // The file opened for reading; raises EInOutError when it exists but cannot be read, so a damaged
    // session never loads as defaults.
    static TMyIniFile OpenForRead(const QString& fileName);
    // Session-file booleans: written "1"/"0", read as integers (non-zero is true, not a number gives
    // the default).
    static bool ReadFileBool(const TMyIniFile& ini, const QString& section, const QString& key,
                             bool defaultValue);
    static void WriteFileBool(TMyIniFile& ini, const QString& section, const QString& key, bool value);
    // The first of the keys whose value is not empty; empty when none has one.
    static QString ReadFirstNonEmpty(const TMyIniFile& ini, const QString& section, const QStringList& keys);
    // Whole-number keys: a missing or empty key gives the default; any other value must be a decimal
    // whole number within [minValue, maxValue], or the load stops naming the file, key and value, so a
    // typing error never runs as the default.
    static int ReadFileInteger(const TMyIniFile& ini, const QString& section, const QString& key,
                               int defaultValue, int minValue, int maxValue = INT_MAX);
    // Stops a load at a value that cannot be used; expected says what would be accepted.
    [[noreturn]] static void RaiseBadValue(const TMyIniFile& ini, const QString& section, const QString& key,
                                           const QString& value, const QString& expected);
};
