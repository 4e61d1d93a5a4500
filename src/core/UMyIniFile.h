#pragma once
// INI file with the private-profile behaviour: sections and keys looked up without regard to case,
// values up to 307200 characters, other sections and keys kept on write. Reads UTF-8 (with or
// without BOM) and UTF-16 LE/BE with BOM; writes UTF-8 without BOM, atomically. A file that exists
// but cannot be read is never overwritten: writes to it raise EInOutError naming the file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

constexpr int MaxIniValueLength = 307200;

class TMyIniFile {
public:
    explicit TMyIniFile(QString fileName);
    const QString& FileName() const { return FFileName; }
    // Empty when the file was read (or does not exist); otherwise why it could not be read.
    const QString& LoadError() const { return FLoadError; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names
    // "key=value" lines of a section
    QStringList ReadSectionValues(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1"/"0"
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    // Buffer several writes into one file write.
    void BeginUpdate() { ++FUpdateDepth; }
    void EndUpdate();
    // File mode for newly written files (the registry store uses 0600).
    void SetPrivate(bool isPrivate) { FPrivate = isPrivate; }

    // Decodes file bytes by their byte-order mark (UTF-16 LE/BE, UTF-8) or as UTF-8.
    static QString DecodeText(const QByteArray& bytes);

private:
    struct Line {
        QString key; // empty for comments, blank and malformed lines
        QString value;
        QString raw;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    void Load();
    void Flush();
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static int FindKey(const Section& section, const QString& key);

    QString FFileName;
    QString FLoadError;
    std::vector<Section> FSections; // FSections[0] holds lines before any section header
    int FUpdateDepth = 0;
    bool FDirty = false;
    bool FPrivate = false;
};
