/*
 * Answers the main window's questions about one database end through its factory. A missing
 * factory counts as a logged-off end with no description or type name.
 */
#include "logon/UDBFacade.h"

#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"

bool TDBFacade::IsConnected() const {
    return FFactory != nullptr && FFactory->GetConnection()->Connected();
}

bool TDBFacade::Logoff() {
    if (FFactory == nullptr) {
        return true;
    }
    FFactory->GetLogon()->Disconnect();
    // Reports the real state after Disconnect rather than assuming that it worked.
    return !IsConnected();
}

QString TDBFacade::GetConnectionDescription() const {
    return FFactory == nullptr ? QString() : FFactory->GetDictionary()->GetConnectionCaption();
}

QString TDBFacade::GetTypeName() const {
    return FFactory == nullptr ? QString() : FFactory->GetConnection()->ProviderName;
}
