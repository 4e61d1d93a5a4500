#pragma once
// Which kind of conversion a session is: the convert type name and its source and destination types.
// A type name containing "Set" names a set of items; the shape follows from which sides are sets.

#include "core/UDataConvertModel.h"

enum class TConvertShape { OneToOne, ManyToOne, ManyToMany, Invalid };

class TConvertTypeOptions : public TDataConvertModel {
    PD_CLASS(TConvertTypeOptions)
public:
    TConvertTypeOptions() = default;
    // "TableSetToTable" gives the source type "TableSet" and the destination type "Table".
    explicit TConvertTypeOptions(const QString& convertType);
    TConvertTypeOptions(const QString& convertType, const QString& sourceType, const QString& destType,
                        const QString& sourceStoreType = {});
    // Keeps all four values and fills an empty source or destination type from the convert type.
    std::unique_ptr<TConvertTypeOptions> Copy() const;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s"
    QString GetDescription() const override;

    QString ConvertType;
    QString SourceType;
    QString DestType;
    QString SourceStoreType;

    TConvertShape Shape() const;
    static bool IsSetType(const QString& typeName) { return typeName.contains(QLatin1String("Set")); }
    // The item type of a set type ("TableSet" -> "Table"); other names unchanged.
    static QString ItemTypeOf(const QString& typeName);
    static QString SourceTypeOf(const QString& convertType);
    static QString DestTypeOf(const QString& convertType);
};
