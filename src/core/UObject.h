#pragma once
// Base of every class that is created by name: objects report their class name, and components
// carry the owner they were created with.

#include <QString>

class TObject {
public:
    virtual ~TObject() = default;
    static QString StaticClassName() { return QStringLiteral("TObject"); }
    virtual QString ClassName() const { return QStringLiteral("TObject"); }
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr) : FOwner(owner) {}
    TComponent* Owner() const { return FOwner; }
    static QString StaticClassName() { return QStringLiteral("TComponent"); }
    QString ClassName() const override { return QStringLiteral("TComponent"); }

private:
    TComponent* FOwner;
};

// Declares ClassName() and the static name used by the class registry's cast checks.
#define PD_CLASS(Name)                                                                                       \
public:                                                                                                      \
    static QString StaticClassName() {                                                                       \
        return QStringLiteral(#Name);                                                                        \
    }                                                                                                        \
    QString ClassName() const override {                                                                     \
        return QStringLiteral(#Name);                                                                        \
    }                                                                                                        \
                                                                                                             \
private:
