/*
 * Common state of the file sinks: the output file name, expanded once from its macro template when
 * it is set, and the column names and types taken from the source structure.
 */
#include "write/UFileWriter.h"

#include "core/UException.h"

void TFileWriter::SetFileNameTemplate(const QString& fileNameTemplate) {
    FileNameTemplate = fileNameTemplate;
    // Expanded with the time of this call; all later rows keep this name.
    FileName = ExpandFileNameMacros(fileNameTemplate, QDateTime::currentDateTime());
}

void TFileWriter::SetFileName(const QString& fileName) {
    FileNameTemplate = fileName;
    FileName = fileName;
}

QStringList TFileWriter::GetFieldNames() {
    return FieldNames;
}

void TFileWriter::InitBySourceTableStruct(TTableStruct* sourceStruct) {
    if (sourceStruct == nullptr) {
        throw Exception(ClassName() + QStringLiteral(".InitBySourceTableStruct: the source has no columns"));
    }
    TableName = sourceStruct->TableName;
    FieldTypes = sourceStruct->FieldTypes;
    SourceFieldNames = sourceStruct->FieldNames.Items();
    // Output columns chosen before keep their order; only an empty list takes the source's
    // columns.
    if (FieldNames.isEmpty()) {
        FieldNames = SourceFieldNames;
    }
}

TFieldType TFileWriter::SourceFieldType(int index) const {
    if (index < 0 || index >= SourceFieldNames.size()) {
        return ftUnknown;
    }
    return FieldTypes.Type(SourceFieldNames.at(index));
}

QString ExpandFileNameMacros(const QString& fileNameTemplate, const QDateTime& now) {
    // Without '#' no macro can match, so the template is returned as it is. Example:
    // "out_#yyyy#_#MM#.txt" in month 3 gives four year digits, then "_03.txt"; "#mi#" is minutes
    // and "#mm#" is the month.
    if (!fileNameTemplate.contains(QLatin1Char('#'))) {
        return fileNameTemplate;
    }
    const QDate date = now.date();
    const QTime time = now.time();
    const auto two = [](int n) { return QString::asprintf("%.2d", n); };
    QString name = fileNameTemplate;
    name.replace(QStringLiteral("#yyyy#"), QString::asprintf("%.4d", date.year()), Qt::CaseInsensitive);
    name.replace(QStringLiteral("#mm#"), two(date.month()), Qt::CaseInsensitive);
    name.replace(QStringLiteral("#dd#"), two(date.day()), Qt::CaseInsensitive);
    name.replace(QStringLiteral("#hh#"), two(time.hour()), Qt::CaseInsensitive);
    name.replace(QStringLiteral("#mi#"), two(time.minute()), Qt::CaseInsensitive);
    name.replace(QStringLiteral("#ss#"), two(time.second()), Qt::CaseInsensitive);
    return name;
}
