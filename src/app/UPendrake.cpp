/*
 * Holds the one application object in a function-local static; Instance creates it lazily,
 * FreeInstance destroys it, and a later Instance creates a fresh one.
 */
#include "app/UPendrake.h"

namespace {
std::unique_ptr<TPendrake>& Holder() {
    static std::unique_ptr<TPendrake> app;
    return app;
}
} // namespace

TPendrake* TPendrake::Instance(const QString& executablePath, const QStringList& arguments) {
    if (!Holder()) {
        Holder() = TConvertApp::Create<TPendrake>(executablePath, arguments);
    }
    return Holder().get();
}

void TPendrake::FreeInstance() {
    Holder().reset();
}
