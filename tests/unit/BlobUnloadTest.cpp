/*
 * These tests check where TBlobUnloadOptions::SaveBlobFile places each large value and how its
 * settings survive a save and load. Files are grouped under FolderRoot in numbered folders chosen
 * by row number and FolderFileCount, and each file is read back to check its bytes are stored
 * unchanged.
 */
#include "core/UException.h"
#include "read/UBlobUnloadOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(BlobUnloadOptions, NumberedFoldersAndFiles) {
    QTemporaryDir dir;
    TBlobUnloadOptions options;
    options.FolderRoot = dir.filePath("out");
    struct Case {
        int row, perFolder;
        QString field, relative;
    };
    // The folder number is row divided by FolderFileCount, and both folder and file numbers are
    // eight digits wide. Row 2500 at 1000 per folder goes to 00000002, row 7 at 3 per folder also
    // to 00000002, and a count of 0 keeps everything in 00000000. Slashes in the field name become
    // underscores: a/../b gives a_.._b.
    const Case cases[] = {
        {1, 1000, "PHOTO", "00000000/00000001.PHOTO.blob"},
        {2500, 1000, "PHOTO", "00000002/00002500.PHOTO.blob"},
        {2500, 1000, "SCAN", "00000002/00002500.SCAN.blob"},
        {999, 1000, "a/../b", "00000000/00000999.a_.._b.blob"},
        {7, 3, "X", "00000002/00000007.X.blob"},
        {7, 0, "X", "00000000/00000007.X.blob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        options.FolderFileCount = c.perFolder;
        // The explicit length is needed because the content starts with a zero byte.
        const QByteArray content("\x00\xFF" + c.field.toUtf8(), 2 + c.field.size());
        const QString path = options.SaveBlobFile(c.row, c.field, content);
        EXPECT_EQ(path, options.FolderRoot + "/" + c.relative);
        EXPECT_EQ(ReadBytes(path), content);
    }
    // An existing file is replaced.
    options.FolderFileCount = 1000;
    options.SaveBlobFile(1, "PHOTO", "new");
    EXPECT_EQ(ReadBytes(dir.filePath("out/00000000/00000001.PHOTO.blob")), QByteArray("new"));
}

// The root folder itself is created on demand, as out was in the test above, but its parent must
// already exist.
TEST(BlobUnloadOptions, RootParentMustExist) {
    QTemporaryDir dir;
    TBlobUnloadOptions options;
    options.FolderRoot = dir.filePath("missing/out");
    EXPECT_THROW(options.SaveBlobFile(1, "PHOTO", "x"), EInOutError);
}

TEST(BlobUnloadOptions, SaveLoadAndCompare) {
    QTemporaryDir dir;
    const QString file = dir.filePath("s.uld");
    TBlobUnloadOptions defaults;
    // Set beforehand to show that loading a file with no Load section resets every field to its
    // default, FolderFileCount to 1000.
    defaults.ToSeparateFile = true; // loading a missing section must reset it
    defaults.LoadFromFile(file, "Load");
    EXPECT_FALSE(defaults.ExportClob);
    EXPECT_FALSE(defaults.ExportBlob);
    EXPECT_FALSE(defaults.ToSeparateFile);
    EXPECT_EQ(defaults.FolderRoot, QString());
    EXPECT_EQ(defaults.FolderFileCount, 1000);

    TBlobUnloadOptions saved;
    saved.ExportBlob = true;
    saved.ToSeparateFile = true;
    saved.FolderRoot = "/data/blobs";
    saved.FolderFileCount = 250;
    saved.SaveToFile(file, "Load");
    TBlobUnloadOptions loaded;
    loaded.LoadFromFile(file, "Load");
    EXPECT_TRUE(loaded.SameAs(saved));
    EXPECT_FALSE(loaded.SameAs(defaults));

    TBlobUnloadOptions copy;
    copy.Assign(saved);
    EXPECT_TRUE(copy.SameAs(saved));
    TLobConvertOptions base;
    base.ExportBlob = true;
    EXPECT_FALSE(base.SameAs(saved)); // another class never matches
}
