#pragma once
// Process-wide class registry: creates objects from a qualified name "UStem.TStem" composed at run time.
// Filled by explicit registration calls at start-up, read-only afterwards.

#include "core/UException.h"
#include "core/UObject.h"

#include <QString>
#include <functional>
#include <memory>

class TRttiUtil {
public:
    using ObjectCtor = std::function<TObject*()>;
    using ComponentCtor = std::function<TComponent*(TComponent*)>;

    // Registers a plain class (constructed without arguments) under "U<stem>.T<stem>" given as name.
    template <class T> static void Register(const QString& qualifiedName) {
        if constexpr (std::is_constructible_v<T, TComponent*> && std::is_base_of_v<TComponent, T>) {
            RegisterComponent(qualifiedName, [](TComponent* owner) -> TComponent* { return new T(owner); });
        } else {
            RegisterObject(qualifiedName, []() -> TObject* { return new T(); });
        }
    }
    static void RegisterObject(const QString& qualifiedName, ObjectCtor ctor);
    static void RegisterComponent(const QString& qualifiedName, ComponentCtor ctor);
    static bool IsRegistered(const QString& qualifiedName);

    static std::unique_ptr<TObject> CreateObject(const QString& qualifiedName);
    static std::unique_ptr<TComponent> CreateComponent(const QString& qualifiedName, TComponent* owner);

    template <class T> static std::unique_ptr<T> CreateObjectAs(const QString& qualifiedName) {
        return CastOwned<T>(CreateObject(qualifiedName), QStringLiteral("TObject"));
    }
    template <class T>
    static std::unique_ptr<T> CreateComponentAs(const QString& qualifiedName, TComponent* owner) {
        return CastOwned<T>(CreateComponent(qualifiedName, owner), QStringLiteral("TComponent"));
    }

    // Narrows a generic object; on mismatch raises "Cast Error: <from> to <expected>, Real type: <actual>".
    template <class T> static T* CastAs(TObject* obj, const QString& fromName = QStringLiteral("TObject")) {
        if (obj == nullptr) {
            return nullptr;
        }
        if (auto* typed = dynamic_cast<T*>(obj)) {
            return typed;
        }
        throw Exception(CastErrorMessage(fromName, T::StaticClassName(), obj->ClassName()));
    }
    static QString CastErrorMessage(const QString& from, const QString& expected, const QString& actual);

private:
    template <class T, class B>
    static std::unique_ptr<T> CastOwned(std::unique_ptr<B> obj, const QString& from) {
        T* typed = CastAs<T>(obj.get(), from);
        obj.release();
        return std::unique_ptr<T>(typed);
    }
};
