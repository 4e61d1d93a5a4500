/*
 * Implements the convert-type record. The constructors split a convert type name around "To", and
 * Copy fills missing sides from that name. The four values persist as keys of one session-file
 * section, and Shape classifies the pair by which sides name sets.
 */
#include "session/UConvertTypeOptions.h"

#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"

namespace {
const QString KeyConvertType = QStringLiteral("ConvertType");
const QString KeySourceType = QStringLiteral("SourceType");
const QString KeyDestType = QStringLiteral("DestType");
const QString KeySourceStoreType = QStringLiteral("SourceStoreType");
const QString WordTo = QStringLiteral("To");
} // namespace

TConvertTypeOptions::TConvertTypeOptions(const QString& convertType)
    : ConvertType(convertType), SourceType(SourceTypeOf(convertType)), DestType(DestTypeOf(convertType)) {}

TConvertTypeOptions::TConvertTypeOptions(const QString& convertType, const QString& sourceType,
                                         const QString& destType, const QString& sourceStoreType)
    : ConvertType(convertType), SourceType(sourceType), DestType(destType), SourceStoreType(sourceStoreType) {
}

// Passing all four values keeps a stored source or destination type even when it disagrees with
// the convert type; only empty ones are derived.
std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Copy() const {
    auto copy = std::make_unique<TConvertTypeOptions>(ConvertType, SourceType, DestType, SourceStoreType);
    if (copy->SourceType.isEmpty()) {
        copy->SourceType = SourceTypeOf(ConvertType);
    }
    if (copy->DestType.isEmpty()) {
        copy->DestType = DestTypeOf(ConvertType);
    }
    return copy;
}

void TConvertTypeOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyConvertType, ConvertType);
    ini.WriteString(section, KeySourceType, SourceType);
    ini.WriteString(section, KeyDestType, DestType);
    ini.WriteString(section, KeySourceStoreType, SourceStoreType);
    ini.EndUpdate();
}

// Reads the keys as stored, without deriving empty source or destination types; Copy does that.
void TConvertTypeOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    ConvertType = ini.ReadString(section, KeyConvertType);
    SourceType = ini.ReadString(section, KeySourceType);
    DestType = ini.ReadString(section, KeyDestType);
    SourceStoreType = ini.ReadString(section, KeySourceStoreType);
}

// Exact, case-sensitive comparison of all four values; a model that is not a TConvertTypeOptions
// never matches.
bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertTypeOptions*>(&other);
    return o != nullptr && o->ConvertType == ConvertType && o->SourceType == SourceType &&
           o->DestType == DestType && o->SourceStoreType == SourceStoreType;
}

QString TConvertTypeOptions::GetDescription() const {
    return QStringLiteral("ConvertType: %1, SourceType: %2, DestType: %3, SourceStoreType: %4")
        .arg(ConvertType, SourceType, DestType, SourceStoreType);
}

// IsSetType is a case-sensitive search for "Set" anywhere in the name. Example: TableSet to Table
// gives ManyToOne, while Table to TableSet fits none of the three cases and gives Invalid.
TConvertShape TConvertTypeOptions::Shape() const {
    const bool sourceSet = IsSetType(SourceType);
    const bool destSet = IsSetType(DestType);
    if (!sourceSet && !destSet) {
        return TConvertShape::OneToOne;
    }
    if (sourceSet && !destSet) {
        return TConvertShape::ManyToOne;
    }
    if (sourceSet && destSet) {
        return TConvertShape::ManyToMany;
    }
    return TConvertShape::Invalid;
}

// Cuts at the first "Set": "TableSet" gives "Table", and a name starting with "Set" gives an empty
// item type.
QString TConvertTypeOptions::ItemTypeOf(const QString& typeName) {
    const int pos = typeName.indexOf(QLatin1String("Set"));
    return pos < 0 ? typeName : typeName.left(pos);
}

// The source side of the convert type comes from TextBefore with the word "To"; DestTypeOf uses
// TextAfter with the same word.
QString TConvertTypeOptions::SourceTypeOf(const QString& convertType) {
    return TextBefore(convertType, WordTo);
}

QString TConvertTypeOptions::DestTypeOf(const QString& convertType) {
    return TextAfter(convertType, WordTo);
}
