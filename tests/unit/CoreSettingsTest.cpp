/*
 * Checks three stores of settings: the INI reader and writer, a registry-like store of keyed
 * values kept under a temporary configuration home, and the password cipher whose key comes from a
 * pass phrase in the configuration file. The INI tests write raw bytes and read them back, so
 * encodings, line ends and the exact file layout are compared byte for byte.
 */
#include "core/UConfigIni.h"
#include "core/UCryptUtil.h"
#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "support/TestEnv.h"

#include <QDir>
#include <unistd.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Holds a comment, a non-ASCII value with blanks around the equals sign, a blank line and two
// sections, so reading must skip comments and trim values.
const QString Sample = QStringLiteral("; comment\n[Load]\nName = Größe\nCount=12\n\n[Other]\nkey=v\n");
} // namespace

TEST(MyIniFile, ReadsLongValuesUpToTheLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.ini");
    const QString v5000(5000, QLatin1Char('a'));
    const QString v400000(400000, QLatin1Char('b'));
    WriteBytes(path, ("[S]\nshort=" + v5000 + "\nlong=" + v400000 + "\n").toUtf8());
    TMyIniFile ini(path);
    EXPECT_EQ(ini.ReadString("s", "SHORT"), v5000);
    // Section and key names match ignoring case; a value longer than MaxIniValueLength comes back
    // cut to exactly that length.
    EXPECT_EQ(ini.ReadString("S", "long").size(), MaxIniValueLength);
}

TEST(MyIniFile, ReadsUtf8AndUtf16WithByteOrderMarks) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
    // Each encoding of the same text must read alike: UTF-8 with and without a byte order mark,
    // UTF-16 in either byte order with its mark, and CRLF line ends.
    const Case cases[] = {
        {"utf8", Sample.toUtf8()},
        {"utf8bom", QByteArray("\xEF\xBB\xBF") + Sample.toUtf8()},
        {"utf16le", QByteArray("\xFF\xFE") + QByteArray(le(Sample))},
        {"utf16be", QByteArray("\xFE\xFF") + QByteArray(be(Sample))},
        {"crlf", QString(Sample).replace("\n", "\r\n").toUtf8()},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        WriteBytes(path, c.bytes);
        TMyIniFile ini(path);
        EXPECT_EQ(ini.ReadString("load", "name"), QStringLiteral("Größe")) << c.name;
        EXPECT_EQ(ini.ReadInteger("LOAD", "count", 0), 12) << c.name;
        EXPECT_EQ(ini.ReadSections(), (QStringList{"Load", "Other"})) << c.name;
    }
}

TEST(MyIniFile, WritesKeepOtherSectionsCommentsAndMalformedLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    WriteBytes(path, "; top\n[A]\nnot a pair\nx=1\n\n[B]\ny=2\n");
    {
        TMyIniFile ini(path);
        // X updates the existing x=1 in place and keeps its lower-case key, z is added after the
        // last line of A before the blank line, C is appended as a new section at the end, and
        // deleting y leaves the empty [B] header.
        ini.WriteString("a", "X", "10");
        ini.WriteString("A", "z", "3");
        ini.WriteString("C", "w", "4");
        ini.DeleteKey("B", "y");
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("; top\n[A]\nnot a pair\nx=10\nz=3\n\n[B]\n[C]\nw=4\n"));
    TMyIniFile again(path);
    // The line without an equals sign stays in the file but is never read as a key.
    EXPECT_FALSE(again.ValueExists("A", "not a pair"));
    EXPECT_EQ(again.ReadString("C", "w"), "4");
}

TEST(MyIniFile, UnreadableFileIsNeverOverwritten) {
    if (geteuid() == 0) {
        // root reads any file; simulate unreadability with a folder of that name instead
        QTemporaryDir dir;
        const QString path = dir.filePath("folder.ini");
        ASSERT_TRUE(QDir().mkdir(path));
        TMyIniFile ini(path);
        EXPECT_FALSE(ini.LoadError().isEmpty());
        EXPECT_THROW(ini.WriteString("S", "k", "v"), EInOutError);
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.ini");
    WriteBytes(path, "[S]\nk=old\n");
    // Write-only permission makes loading fail; the error names the path, and writing throws
    // instead of replacing a file the reader never saw.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    TMyIniFile ini(path);
    EXPECT_TRUE(ini.LoadError().contains(path));
    EXPECT_THROW(ini.WriteString("S", "k", "new"), EInOutError);
}

TEST(RegistryStore, RoundTripsStringsIntegersAndBinaries) {
    TTempConfigHome home;
    const QString key = QStringLiteral("Software\\Corvalen\\MysqlList\\srv//inst");
    WriteRegString(key, "User", "scott");
    WriteRegInteger(key, "Port", 3307);
    WriteRegBinary(key, "Blob", QByteArray("\x00\x01\xFFz", 4));
    WriteRegString("Software\\Corvalen\\MysqlList\\old_$slash$_name", "User", "x");
    EXPECT_EQ(ReadRegString(key, "user"), "scott");
    EXPECT_EQ(ReadRegInteger(key, "PORT", 0), 3307);
    EXPECT_EQ(ReadRegBinary(key, "blob"), QByteArray("\x00\x01\xFFz", 4));
    EXPECT_EQ(ReadRegBinary(key, "missing"), QByteArray());
    EXPECT_EQ(ReadRegBinary("Software\\Nowhere", "x"), QByteArray());
    // Subkeys come back with their names as written, slashes and dollar signs included, in the
    // order they were written.
    EXPECT_EQ(RegSubKeys("Software\\Corvalen\\MysqlList"), (QStringList{"srv//inst", "old_$slash$_name"}));
    // The store file must let only its owner read and write; Qt also sets the User flags when the
    // test runs as the owner, so those are masked before comparing.
    EXPECT_TRUE(
        QFile::permissions(RegistryStorePath()) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        (QFile::permissions(RegistryStorePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)) ==
            (QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

TEST(RegistryStore, ReadingAMissingStringLeavesAnEmptyValueBehind) {
    TTempConfigHome home;
    EXPECT_FALSE(RegValueExists("Software\\Corvalen\\Pendrake", "NotShowLaunch"));
    EXPECT_EQ(ReadRegString("Software\\Corvalen\\Pendrake", "NotShowLaunch"), "");
    // Reading a missing string creates it with an empty value.
    EXPECT_TRUE(RegValueExists("Software\\Corvalen\\Pendrake", "NotShowLaunch"));
}

TEST(PasswordCipher, BlockSizesRoundTripsAndErrors) {
    TTempConfigHome home;
    // Output is upper-case hex: eight characters give 16 digits and nine give 32, so the text is
    // enciphered in 8-byte blocks.
    EXPECT_EQ(EncryptPassword("12345678").size(), 16);
    EXPECT_EQ(EncryptPassword("123456789").size(), 32);
    EXPECT_EQ(EncryptPassword(""), "");
    EXPECT_EQ(DecryptPassword(""), "");
    for (const QString& plain : {QString("a"), QString("pässwörd with blanks"), QString(40, QChar(0xFF))}) {
        const QString stored = EncryptPassword(plain);
        EXPECT_EQ(stored, stored.toUpper());
        EXPECT_EQ(DecryptPassword(stored), plain);
        // Decryption accepts lower-case hex as well.
        EXPECT_EQ(DecryptPassword(stored.toLower()), plain);
    }
    // Only the low byte of each character survives: U+263A comes back as U+003A.
    EXPECT_EQ(DecryptPassword(EncryptPassword(QString(QChar(0x263A)))), QString(QChar(0x3A)));
    try {
        DecryptPassword("zz");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error: not a Hex String");
    }
    try {
        EncryptPassword(QString("ab") + QChar(0));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error: the last char is NULL char.");
    }
}

TEST(PasswordCipher, KeyComesFromTheConfiguredPassPhrase) {
    TTempConfigHome home;
    const QString defaultStored = EncryptPassword("secret");
    QDir().mkpath(home.Path() + "/Pendrake");
    WriteBytes(home.Path() + "/Pendrake/config.ini", "[Security]\nPassPhrase=Other\n");
    TConfigIni::Reload();
    // Reload is called after writing the file so the cipher uses the new pass phrase; text
    // enciphered with it still deciphers.
    EXPECT_NE(EncryptPassword("secret"), defaultStored);
    EXPECT_EQ(DecryptPassword(EncryptPassword("secret")), "secret");
    // the key is the low bytes of the first 8 upper-case hex digits of the digest
    const QByteArray key = PasswordKey("abcde");
    EXPECT_EQ(key.size(), 8);
    for (char c : key) {
        EXPECT_TRUE(QByteArray("0123456789ABCDEF").contains(c));
    }
}
