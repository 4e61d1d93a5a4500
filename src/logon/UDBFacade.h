#pragma once
// One database end as the main window sees it: whether it is connected, how its connection is
// described, and logging it off (connection first, then its SSH tunnel). The factory is borrowed.

class TDBObjectFactory;
class QString;

class TDBFacade {
public:
    explicit TDBFacade(TDBObjectFactory* factory) : FFactory(factory) {}

    TDBObjectFactory* Factory() const { return FFactory; }
    bool IsConnected() const;
    // True when the end is no longer connected afterwards.
    bool Logoff();
    // user@server:port:database of the connection, empty parts left out.
    QString GetConnectionDescription() const;
    // The provider name of the connection: "MySQL", "Oracle".
    QString GetTypeName() const;

private:
    TDBObjectFactory* FFactory;
};
