/*
 * Routes logon messages to one installed handler, kept in a function-local static, or else to the
 * global logger at error level.
 */
#include "logon/UDBLogonDialog.h"

#include "core/ULog.h"

namespace {
TLogonMessageHandler& Handler() {
    static TLogonMessageHandler handler;
    return handler;
}
} // namespace

// An empty handler brings back logging.
void SetLogonMessageHandler(TLogonMessageHandler handler) {
    Handler() = std::move(handler);
}

void ShowLogonMessage(const QString& message) {
    if (Handler()) {
        Handler()(message);
        return;
    }
    TLog::GetGlobalLogger()->Error(message);
}
