#include "read/UReadClassInit.h"

#include "core/URttiUtil.h"
#include "read/UBlobUnloadOptions.h"
#include "read/UUniDBReader.h"

// Registers the database reader and both large-object option classes with TRttiUtil under
// "Unit.Class" names that a lookup must match exactly.
void RegisterReadClasses() {
    TRttiUtil::Register<TUniDBReader>(QStringLiteral("UUniDBReader.TUniDBReader"));
    TRttiUtil::Register<TLobConvertOptions>(QStringLiteral("ULobConvertOptions.TLobConvertOptions"));
    TRttiUtil::Register<TBlobUnloadOptions>(QStringLiteral("UBlobUnloadOptions.TBlobUnloadOptions"));
}
