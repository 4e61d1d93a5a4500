/*
 * Registers each session class shown in the includes with TRttiUtil under a composed string name,
 * so those classes can be created from a name. Each name joins the header's base name and the
 * class name with a dot, such as "USchemaChoiceOptions.TSchemaChoiceOptions". The function has no
 * state and takes no arguments, so it must run before anything creates a class from its name.
 */
#include "session/USessionClassInit.h"

#include "core/URttiUtil.h"
#include "session/U1To1ItemMapOptions.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UGridDataConverter.h"
#include "session/ULogConvertOutputer.h"
#include "session/UMockProgressMonitor.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USourceItemsOptions.h"
#include "session/USourceQueryOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableItemMapSourceColumnOptions.h"
#include "session/UTableSourceOptions.h"
#include "session/UVeltrixSessionObjectFactory.h"

// Changing one of these strings changes the only name that its class is registered under here.
void RegisterSessionClasses() {
    // Each call passes the type as a template argument and the name as a Latin-1 literal, so a
    // class and its name must be changed together.
    TRttiUtil::Register<TConvertTypeOptions>(QStringLiteral("UConvertTypeOptions.TConvertTypeOptions"));
    // Long names are broken across two lines, but each one is still a single literal in the same
    // "Unit.Class" form.
    TRttiUtil::Register<TConvertRowsSelectOptions>(
        QStringLiteral("UConvertRowsSelectOptions.TConvertRowsSelectOptions"));
    TRttiUtil::Register<TConvertMiscOptions>(QStringLiteral("UConvertMiscOptions.TConvertMiscOptions"));
    TRttiUtil::Register<T1To1ItemMapOptions>(QStringLiteral("U1To1ItemMapOptions.T1To1ItemMapOptions"));
    TRttiUtil::Register<TNTo1ItemMapOptions>(QStringLiteral("UNTo1ItemMapOptions.TNTo1ItemMapOptions"));
    TRttiUtil::Register<TConvertSessionExecutor>(
        QStringLiteral("UConvertSessionExecutor.TConvertSessionExecutor"));
    TRttiUtil::Register<TGridDataConverter>(QStringLiteral("UGridDataConverter.TGridDataConverter"));
    TRttiUtil::Register<TLogConvertOutputer>(QStringLiteral("ULogConvertOutputer.TLogConvertOutputer"));
    TRttiUtil::Register<TMockProgressMonitor>(QStringLiteral("UMockProgressMonitor.TMockProgressMonitor"));
    TRttiUtil::Register<TSourceTableOptions>(QStringLiteral("USourceTableOptions.TSourceTableOptions"));
    TRttiUtil::Register<TSourceQueryOptions>(QStringLiteral("USourceQueryOptions.TSourceQueryOptions"));
    // TSourceItemsOptions and TSourceSchemaOptions (below) are the two parts that
    // TSchemaChoiceOptions holds. All three are registered here.
    TRttiUtil::Register<TSourceItemsOptions>(QStringLiteral("USourceItemsOptions.TSourceItemsOptions"));
    // The schema and batch parts are the members that TSchemaContainOptions holds, and the table
    // part is used on the destination side.
    TRttiUtil::Register<TDestSchemaOptions>(QStringLiteral("UDestSchemaOptions.TDestSchemaOptions"));
    TRttiUtil::Register<TDestTableOptions>(QStringLiteral("UDestTableOptions.TDestTableOptions"));
    TRttiUtil::Register<TDestBatchDBOptions>(QStringLiteral("UDestBatchDBOptions.TDestBatchDBOptions"));
    TRttiUtil::Register<TSourceSchemaOptions>(QStringLiteral("USourceSchemaOptions.TSourceSchemaOptions"));
    TRttiUtil::Register<TTableSourceOptions>(QStringLiteral("UTableSourceOptions.TTableSourceOptions"));
    TRttiUtil::Register<TQuerySourceOptions>(QStringLiteral("UQuerySourceOptions.TQuerySourceOptions"));
    // The source set choice whose ConfigSourceOptions points a source options object at one chosen
    // item.
    TRttiUtil::Register<TSchemaChoiceOptions>(QStringLiteral("USchemaChoiceOptions.TSchemaChoiceOptions"));
    // TTableDestOptions is the type that TSchemaContainOptions::ConfigItem casts its destination
    // options to, so it is registered next to that class.
    TRttiUtil::Register<TTableDestOptions>(QStringLiteral("UTableDestOptions.TTableDestOptions"));
    TRttiUtil::Register<TSchemaContainOptions>(QStringLiteral("USchemaContainOptions.TSchemaContainOptions"));
    TRttiUtil::Register<TNToNItemMapOptions>(QStringLiteral("UNToNItemMapOptions.TNToNItemMapOptions"));
    TRttiUtil::Register<TTableItemMapSourceColumnOptions>(
        QStringLiteral("UTableItemMapSourceColumnOptions.TTableItemMapSourceColumnOptions"));
    TRttiUtil::Register<TTableItemMapDestColumnOptions>(
        QStringLiteral("UTableItemMapDestColumnOptions.TTableItemMapDestColumnOptions"));
    // The last registration. Classes added later follow the same pattern.
    TRttiUtil::Register<TVeltrixSessionObjectFactory>(
        QStringLiteral("UVeltrixSessionObjectFactory.TVeltrixSessionObjectFactory"));
}
