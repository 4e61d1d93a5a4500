/*
 * Parses an INI file into sections of lines, keeping each unchanged line's original text so
 * comments, blanks and untouched keys are written back as read. Each write edits this model, marks
 * it dirty and calls Flush, which rebuilds the whole file; BeginUpdate and EndUpdate defer that to
 * the outermost EndUpdate. Lines before the first header sit in section 0, which lookups skip, so
 * keys there can't be read or changed by name.
 */
#include "core/UMyIniFile.h"

#include "core/UException.h"
#include "core/UTextUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

TMyIniFile::TMyIniFile(QString fileName) : FFileName(std::move(fileName)) {
    FSections.push_back(Section{});
    Load();
}

QString TMyIniFile::DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.mid(3));
    }
    return QString::fromUtf8(bytes);
}

void TMyIniFile::Load() {
    // A missing file or empty name leaves an empty model with no error, so the first write creates
    // the file.
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName)) {
        return;
    }
    QFile file(FFileName);
    // An unreadable existing file is recorded instead of thrown; Flush then refuses to overwrite
    // it.
    if (!file.open(QIODevice::ReadOnly)) {
        FLoadError =
            QStringLiteral("Cannot read \"") + FFileName + QStringLiteral("\": ") + file.errorString();
        return;
    }
    const QString text = DecodeText(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r'))) {
            raw.chop(1);
        }
        // The empty piece after a final newline is not a line; dropping it keeps each load and
        // save from adding a blank line.
        if (i == lines.size() - 1 && raw.isEmpty()) {
            break;
        }
        const QString trimmed = raw.trimmed();
        // The name runs to the last ']' and headers keep no raw text, so "[a]b]" names section
        // "a]b" and "[a] ; note" is written back as "[a]".
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            FSections.push_back(
                Section{trimmed.mid(1, trimmed.lastIndexOf(QLatin1Char(']')) - 1).trimmed(), {}});
            continue;
        }
        Line line{{}, {}, raw};
        const int eq = raw.indexOf(QLatin1Char('='));
        // A key needs '=' after the first column and no leading ';': " k = v " gives key "k" and
        // value "v", while "=v" stays an unkeyed raw line.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        FSections.back().lines.push_back(std::move(line));
    }
}

const TMyIniFile::Section* TMyIniFile::FindSection(const QString& name) const {
    for (size_t i = 1; i < FSections.size(); ++i) {
        if (FSections[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return &FSections[i];
        }
    }
    return nullptr;
}

TMyIniFile::Section* TMyIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(static_cast<const TMyIniFile*>(this)->FindSection(name));
}

int TMyIniFile::FindKey(const Section& section, const QString& key) {
    for (size_t i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString TMyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const Section* s = FindSection(section);
    if (s == nullptr) {
        return defaultValue;
    }
    const int i = FindKey(*s, key);
    if (i < 0) {
        return defaultValue;
    }
    // Values are cut to MaxIniValueLength only on read; the stored value stays whole and is
    // written back in full.
    return s->lines[i].value.left(MaxIniValueLength);
}

int TMyIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = ReadString(section, key).trimmed();
    bool ok = false;
    // A "0x" prefix in any case reads as hexadecimal, e.g. "0x1F" gives 31; a missing key gives
    // empty text, which fails to parse and returns the default.
    const int value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                                 : text.toInt(&ok);
    return ok ? value : defaultValue;
}

bool TMyIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return TextToBool(ReadString(section, key), defaultValue);
}

bool TMyIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool TMyIniFile::ValueExists(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    return s != nullptr && FindKey(*s, key) >= 0;
}

QStringList TMyIniFile::ReadSections() const {
    QStringList names;
    for (size_t i = 1; i < FSections.size(); ++i) {
        names.append(FSections[i].name);
    }
    return names;
}

QStringList TMyIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty()) {
                keys.append(line.key);
            }
        }
    }
    return keys;
}

QStringList TMyIniFile::ReadSectionValues(const QString& section) const {
    QStringList values;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines) {
            if (!line.key.isEmpty()) {
                values.append(line.key + QLatin1Char('=') + line.value.left(MaxIniValueLength));
            }
        }
    }
    return values;
}

// A new section goes at the end of the file; updating a key clears its raw text so Flush
// regenerates it as key=value, dropping the original spacing.
void TMyIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = FindSection(section);
    if (s == nullptr) {
        FSections.push_back(Section{section, {}});
        s = &FSections.back();
    }
    const int i = FindKey(*s, key);
    if (i >= 0) {
        s->lines[i].value = value;
        s->lines[i].raw.clear();
    } else {
        // keep trailing blank lines of the section after the new key
        auto pos = s->lines.end();
        // Walks back over trailing blank unkeyed lines: a section ending in key, blank, blank gets
        // the new key right after key, so the blanks still separate it from the next header.
        while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() &&
               std::prev(pos)->raw.trimmed().isEmpty()) {
            --pos;
        }
        s->lines.insert(pos, Line{key, value, {}});
    }
    // Set before Flush, so if Flush throws, the change stays in memory and the model stays dirty.
    FDirty = true;
    Flush();
}

void TMyIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TMyIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, BoolToFileText(value));
}

void TMyIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = FindSection(section);
    if (s == nullptr) {
        return;
    }
    const int i = FindKey(*s, key);
    if (i >= 0) {
        s->lines.erase(s->lines.begin() + i);
        FDirty = true;
        Flush();
    }
}

void TMyIniFile::EraseSection(const QString& section) {
    // Starts at 1 so the headerless lines survive; only the first matching section goes, so
    // duplicate headers need repeated calls.
    for (size_t i = 1; i < FSections.size(); ++i) {
        if (FSections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(i));
            FDirty = true;
            Flush();
            return;
        }
    }
}

void TMyIniFile::EndUpdate() {
    if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
        Flush();
    }
}

void TMyIniFile::Flush() {
    if (FUpdateDepth > 0 || !FDirty) {
        return;
    }
    if (!FLoadError.isEmpty()) {
        throw EInOutError(FLoadError + QStringLiteral("; not overwritten"));
    }
    QString text;
    for (size_t i = 0; i < FSections.size(); ++i) {
        const Section& s = FSections[i];
        if (i > 0) {
            text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        }
        for (const Line& line : s.lines) {
            // Keyed lines without raw text are new or changed and are regenerated; all others are
            // written as read. Every line ends in LF, so a CR LF file becomes LF on its first
            // write.
            text += (line.raw.isEmpty() && !line.key.isEmpty() ? line.key + QLatin1Char('=') + line.value
                                                               : line.raw);
            text += QLatin1Char('\n');
        }
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EInOutError(QStringLiteral("Cannot write \"") + FFileName + QStringLiteral("\": ") +
                          file.errorString());
    }
    if (FPrivate) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        throw EInOutError(QStringLiteral("Cannot write \"") + FFileName + QStringLiteral("\": ") +
                          file.errorString());
    }
    FDirty = false;
}
