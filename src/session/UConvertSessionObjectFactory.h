#pragma once
// Creates everything that depends on the kind of conversion (option objects, page packages,
// controllers, views, page dialogs, executor, outputers) from the convert type names only. Classes are
// found through role tables (role -> item type -> class stem) and created by the composed name
// "U<stem>.T<stem>" through the class registry, so plug-ins and the front end register them later.
// Derived factories fill the tables; they are filled on first use.

#include "session/USessionFileSetting.h"
#include "session/USessionObjectFactory.h"

#include <QHash>
#include <QList>
#include <QPair>

class TConvertTypeOptions;
class TSourceOptions;
class TDestOptions;
class TSourceSetOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetChoiceOptions;
class TDestSetContainOptions;
class TDataConvertModel;
struct TSessionPartArgs;

class TConvertSessionObjectFactory : public TSessionObjectFactory {
    PD_CLASS(TConvertSessionObjectFactory)
public:
    TConvertSessionObjectFactory();
    ~TConvertSessionObjectFactory() override;

    // The extension with its dot, compared exactly, is a registered session extension.
    bool IsSessionFile(const QString& fileName) override;
    std::unique_ptr<TConvertSession> CreateSessionFromFile(const QString& fileName) override;
    // Raises why the file cannot be run unattended (CheckSessionFileForRun for its convert type); a
    // convert type this factory does not know is left for CreateSessionFromFile to report.
    void CheckRunnable(const QString& fileName);
    std::unique_ptr<TSessionExecutor> CreateExecutor(const QString& fileName) override;
    std::unique_ptr<TOutputer> CreateLogOutputer(const QString& fileName, const QString& logFile) override;

    // Page dialogs: "Summary" (item type = destination type) and "Convert" (item type = source type).
    virtual std::unique_ptr<TObject> CreatePageDialog(const QString& itemType, const QString& role);
    virtual std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(const QString& sourceType) = 0;
    virtual std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(const QString& destType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnController(const QString& sourceType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnController(const QString& destType) = 0;
    virtual std::unique_ptr<TObject> NewItemMapFiledsConfigColumnController(const QString& destType) = 0;
    virtual std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions& options);
    virtual bool ShowNullIfColumn() const { return true; }

    // Lookups.
    QString GetSourceTypeClass(const QString& itemType, const QString& role);
    QString GetDestTypeClass(const QString& itemType, const QString& role);
    static QString ComposeClassName(const QString& stem);
    static QString OriginName(const QString& itemType);
    // Without regard to case; empty when unknown.
    QString GetConvertTypeByExt(const QString& ext);
    TSessionFileSetting GetSessionFileSetting(const QString& convertType);
    static QString GetItemNoun(const QString& sourceType);
    static bool IsFileType(const QString& itemType);
    QStringList SessionExtensions();

    // A session for the convert type with its file setting applied; the factory must outlive it.
    std::unique_ptr<TConvertSession> CreateSession(const TConvertTypeOptions& options);
    // The convert type of a file: its section's four keys when SourceType and DestType are both set,
    // otherwise from its extension.
    std::unique_ptr<TConvertTypeOptions> ConvertTypeOptionsFromFile(const QString& fileName);

    // Creation by role and item type.
    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& itemType);
    std::unique_ptr<TObject> NewSourceSetChoiceUIPackage(const QString& itemType);
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const QString& itemType);
    std::unique_ptr<TObject> NewSourceSetChoiceController(const QString& itemType);
    std::unique_ptr<TObject> NewSourceUIPackage(const QString& itemType);
    std::unique_ptr<TObject> NewSourceController(const QString& itemType);
    std::unique_ptr<TObject> NewDestUIPackage(const QString& itemType);
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& itemType);
    std::unique_ptr<TObject> NewDestController(const QString& itemType);
    std::unique_ptr<TObject> NewDestSetContainUIPackage(const QString& itemType);
    std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const QString& itemType);
    std::unique_ptr<TObject> NewDestSetContainController(const QString& itemType);

    // Creation by shape (one to one, many to one, many to many).
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewSourceAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestAreaUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewSourceSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewDestSetController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExecuteUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewExcuteController(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewItemMapUIPackage(const TConvertTypeOptions& options);
    // No object for shapes other than many to many.
    std::unique_ptr<TObject> NewItemMapController(const TConvertTypeOptions& options);

    // Creation by destination type.
    std::unique_ptr<TObject> NewPreviewUIPackage(const QString& destType);
    std::unique_ptr<TObject> NewPreviewController(const QString& destType);
    std::unique_ptr<TObject> NewFieldMapUIPackage(const QString& destType);
    std::unique_ptr<TObject> NewConvertUIPackage(const TConvertTypeOptions& options);
    std::unique_ptr<TObject> NewViewConfiguration(TConvertSession* session, TObject* package);

    // Creates "U<stem>.T<stem>" through the class registry; with arguments the object must take them
    // (ISessionPart).
    std::unique_ptr<TObject> CreateByStem(const QString& stem);
    std::unique_ptr<TObject> CreateByStem(const QString& stem, const TSessionPartArgs& args);

protected:
    virtual void RegisterSessionFileTypes() = 0;
    virtual void RegisterSessionFileSettings() = 0;
    virtual void RegisterFormClasses() = 0;
    virtual void RegisterTypeClasses() = 0;

    void AddSessionFileType(const QString& ext, const QString& convertType);
    void AddSessionFileSetting(const QString& convertType, const TSessionFileSetting& setting);
    void AddFormClass(const QString& name, const QString& stem);
    void AddSourceTypeClass(const QString& role, const QString& itemType, const QString& stem);
    void AddDestTypeClass(const QString& role, const QString& itemType, const QString& stem);

    // "TConvertSessionObjectFactory.<operation> Error ConvertTypeOptions: <description>"
    [[noreturn]] static void RaiseShapeError(const QString& operation, const TConvertTypeOptions& options);

private:
    using TRoleTable = QHash<QString, QHash<QString, QString>>;
    void EnsureRegistered();
    QString LookupTypeClass(const TRoleTable& table, const QString& operation, const QString& itemType,
                            const QString& role);
    std::unique_ptr<TObject> NewWrappedOrByStem(const QString& stem, const QString& wrapperStem,
                                                const QString& itemType);

    QList<QPair<QString, QString>> FSessionFileTypes; // extension=convert type
    QHash<QString, TSessionFileSetting> FSessionFileSettings;
    QHash<QString, QString> FFormClasses;
    TRoleTable FSourceTypeClasses;
    TRoleTable FDestTypeClasses;
    bool FRegistered = false;
};
