#pragma once
// What the command line needs of a session object factory: recognise session files, create a session
// from one, and the executor and log outputer that run it.

#include "core/UObject.h"

#include <memory>

class TConvertSession;
class TSessionExecutor;
class TOutputer;

class TSessionObjectFactory : public TObject {
    PD_CLASS(TSessionObjectFactory)
public:
    virtual bool IsSessionFile(const QString& fileName) = 0;
    virtual std::unique_ptr<TConvertSession> CreateSessionFromFile(const QString& fileName) = 0;
    virtual std::unique_ptr<TSessionExecutor> CreateExecutor(const QString& fileName) = 0;
    virtual std::unique_ptr<TOutputer> CreateLogOutputer(const QString& fileName, const QString& logFile) = 0;
};
