#pragma once
// A worker's own logons to both ends of a parallel run: opened like the run's (through an SSH tunnel of
// its own when the run's logon uses one), and the scope in which a thread's sessions, options and
// converters reach them instead of the run's.

#include <memory>

class TDBConvertObjectFactory;
class TDBObjectFactory;

class TWorkerConnections {
public:
    TWorkerConnections();
    ~TWorkerConnections();
    TWorkerConnections(const TWorkerConnections&) = delete;
    TWorkerConnections& operator=(const TWorkerConnections&) = delete;

    // Logs on to the ends this thread is logged on to (the run's own, unless a scope is active);
    // an end the run does without stays without a connection. Raises when a logon fails.
    static std::unique_ptr<TWorkerConnections> OpenLikeCurrent();
    // The connections this thread uses now (the run's, or those of the scope active on it), borrowed:
    // a thread started by this one reaches the same ones within their scope.
    static std::unique_ptr<TWorkerConnections> BorrowCurrent();
    // Reads the settings read on first use, before several threads share them.
    static void ReadSharedSettings();

    // While it lives, this thread gets the connections given (none: the run's own stay).
    class TScope {
    public:
        explicit TScope(const TWorkerConnections* connections);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        static void Use(const TWorkerConnections* connections);
        bool FOwn;
        const TWorkerConnections* FPrevious = nullptr;
    };

private:
    // Declared in the order they are built; freed the other way round.
    std::unique_ptr<TDBObjectFactory> FSource;
    std::unique_ptr<TDBObjectFactory> FOwnedDest;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> FDestConvert;
    // What a scope gives the thread: the connections above, or borrowed ones.
    TDBObjectFactory* FSourceRef = nullptr;
    TDBObjectFactory* FDestRef = nullptr;
    TDBConvertObjectFactory* FSourceConvertRef = nullptr;
    TDBConvertObjectFactory* FDestConvertRef = nullptr;
};
