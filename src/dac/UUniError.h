#pragma once
// Database errors: the server's (or client library's) code and message.

#include "core/UException.h"

class EUniError : public Exception {
public:
    EUniError(int errorCode, QString message) : Exception(std::move(message)), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};
