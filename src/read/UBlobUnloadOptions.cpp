/*
 * Adds three settings to the LOB options for writing binary values to separate files and keeps
 * them in the same ini section as the base class's keys. It also turns a row index into a folder
 * and file path beneath FolderRoot. Saving a value first creates the folders, then writes through
 * a temporary file that replaces the target only on success.
 */
#include "read/UBlobUnloadOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString EightDigits(int number) {
    // The number has at least eight digits, zero padded, so 2 gives "00000002"; a number longer
    // than eight digits just grows longer.
    return QString::asprintf("%.8d", number);
}

void MakeFolder(const QString& path) {
    if (QDir(path).exists()) {
        return;
    }
    // Creates one level only, so the parent of FolderRoot has to exist already.
    if (!QDir().mkdir(path)) {
        throw EInOutError(QStringLiteral("Cannot create \"") + path + QLatin1Char('"'));
    }
}
} // namespace

void TBlobUnloadOptions::SaveToFile(const QString& fileName, const QString& section) {
    TLobConvertOptions::SaveToFile(fileName, section);
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteBool(section, QStringLiteral("ToSeparateFile"), ToSeparateFile);
    ini.WriteString(section, QStringLiteral("FolderRoot"), FolderRoot);
    ini.WriteInteger(section, QStringLiteral("FolderFileCount"), FolderFileCount);
    ini.EndUpdate();
}

void TBlobUnloadOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TLobConvertOptions::LoadFromFile(fileName, section);
    // Missing keys take their defaults: no separate files, an empty root and 1000 files per
    // folder.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    ToSeparateFile = ini.ReadBool(section, QStringLiteral("ToSeparateFile"), false);
    FolderRoot = ini.ReadString(section, QStringLiteral("FolderRoot"));
    FolderFileCount = ini.ReadInteger(section, QStringLiteral("FolderFileCount"), DefaultFolderFileCount);
}

bool TBlobUnloadOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TBlobUnloadOptions*>(&other);
    return o != nullptr && ToSeparateFile == o->ToSeparateFile && FolderRoot == o->FolderRoot &&
           FolderFileCount == o->FolderFileCount && TLobConvertOptions::SameAs(other);
}

void TBlobUnloadOptions::Assign(const TLobConvertOptions& other) {
    TLobConvertOptions::Assign(other);
    // The base-class fields are always copied; the three file settings are copied only when other
    // is itself a TBlobUnloadOptions.
    if (const auto* o = dynamic_cast<const TBlobUnloadOptions*>(&other)) {
        ToSeparateFile = o->ToSeparateFile;
        FolderRoot = o->FolderRoot;
        FolderFileCount = o->FolderFileCount;
    }
}

int TBlobUnloadOptions::FolderNumber(int rowIndex) const {
    // With a count of 1000, row 2500 falls in folder 2; a count of 0 uses the default and gives
    // the same folder.
    const int perFolder = FolderFileCount > 0 ? FolderFileCount : DefaultFolderFileCount;
    return rowIndex / perFolder;
}

QString TBlobUnloadOptions::GetBlobFileBase(int rowIndex) const {
    // With FolderRoot "out", a count of 1000 and row 2500, this gives "out/00000002/00002500".
    return FolderRoot + QLatin1Char('/') + EightDigits(FolderNumber(rowIndex)) + QLatin1Char('/') +
           EightDigits(rowIndex);
}

void TBlobUnloadOptions::EnsureBlobFolder(int rowIndex) const {
    MakeFolder(FolderRoot);
    MakeFolder(FolderRoot + QLatin1Char('/') + EightDigits(FolderNumber(rowIndex)));
}

QString TBlobUnloadOptions::SaveBlobFile(int rowIndex, const QString& fieldName,
                                         const QByteArray& content) const {
    // A column name is outside input: it must not lead the file out of its folder.
    QString safeName = fieldName;
    safeName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    const QString path = GetBlobFileBase(rowIndex) + QLatin1Char('.') + safeName + QStringLiteral(".blob");
    EnsureBlobFolder(rowIndex);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        throw EInOutError(QStringLiteral("Cannot write \"") + path + QStringLiteral("\": ") +
                          file.errorString());
    }
    return path;
}
