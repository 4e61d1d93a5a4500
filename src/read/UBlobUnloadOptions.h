#pragma once

#include "read/ULobConvertOptions.h"

#include <QByteArray>

// Where binary large objects go when a source writes them to separate files: one file per value,
// FolderFileCount rows per numbered subfolder of FolderRoot.
class TBlobUnloadOptions : public TLobConvertOptions {
    PD_CLASS(TBlobUnloadOptions)
public:
    static constexpr int DefaultFolderFileCount = 1000;

    bool ToSeparateFile = false;
    QString FolderRoot;
    int FolderFileCount = DefaultFolderFileCount; // a count below 1 is taken as the default

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void Assign(const TLobConvertOptions& other) override;

    // FolderRoot/<folder number>/<row number>, both as eight zero-padded digits.
    QString GetBlobFileBase(int rowIndex) const;
    // Creates FolderRoot and the row's subfolder, one level each; raises EInOutError.
    void EnsureBlobFolder(int rowIndex) const;
    // Saves content as <GetBlobFileBase>.<fieldName>.blob (replacing a file) and returns its path;
    // a "/" in the field name becomes "_".
    QString SaveBlobFile(int rowIndex, const QString& fieldName, const QByteArray& content) const;

private:
    int FolderNumber(int rowIndex) const;
};
