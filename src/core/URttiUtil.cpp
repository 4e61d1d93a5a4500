/*
 * Keeps a process-wide table from qualified class name to a constructor and builds objects or
 * components from it. Each entry holds a plain constructor or an owner-taking one, and registering
 * a name again replaces its earlier entry. Both create methods log and throw when the name is
 * absent, and fall back to the other kind of constructor when the wanted one is not set.
 */
#include "core/URttiUtil.h"

#include "core/ULog.h"

#include <QHash>

namespace {
struct Entry {
    TRttiUtil::ObjectCtor object;
    TRttiUtil::ComponentCtor component;
};

// A function-local static, so the table exists at first use whatever the order of static
// initialisation.
QHash<QString, Entry>& Table() {
    static QHash<QString, Entry> table;
    return table;
}

[[noreturn]] void RaiseNotFound(const QString& name) {
    const QString message = QStringLiteral("Can not find class type: ") + name;
    TLog::GetGlobalLogger()->Error(message);
    throw Exception(message);
}
} // namespace

void TRttiUtil::RegisterObject(const QString& qualifiedName, ObjectCtor ctor) {
    // The component slot is cleared, so re-registering a name as a plain object replaces an
    // earlier component entry.
    Table()[qualifiedName] = Entry{std::move(ctor), nullptr};
}

void TRttiUtil::RegisterComponent(const QString& qualifiedName, ComponentCtor ctor) {
    Table()[qualifiedName] = Entry{nullptr, std::move(ctor)};
}

bool TRttiUtil::IsRegistered(const QString& qualifiedName) {
    return Table().contains(qualifiedName);
}

std::unique_ptr<TObject> TRttiUtil::CreateObject(const QString& qualifiedName) {
    auto it = Table().constFind(qualifiedName);
    if (it == Table().constEnd()) {
        RaiseNotFound(qualifiedName);
    }
    if (it->object) {
        return std::unique_ptr<TObject>(it->object());
    }
    // A component-only entry asked for as a plain object is built with no owner.
    return std::unique_ptr<TObject>(it->component(nullptr));
}

std::unique_ptr<TComponent> TRttiUtil::CreateComponent(const QString& qualifiedName, TComponent* owner) {
    auto it = Table().constFind(qualifiedName);
    if (it == Table().constEnd()) {
        RaiseNotFound(qualifiedName);
    }
    if (it->component) {
        return std::unique_ptr<TComponent>(it->component(owner));
    }
    // The owner is ignored here; if CastAs throws, obj still owns the new object and destroys it,
    // and ownership passes on only after the cast succeeds.
    std::unique_ptr<TObject> obj(it->object());
    auto* component = CastAs<TComponent>(obj.get(), QStringLiteral("TObject"));
    obj.release();
    return std::unique_ptr<TComponent>(component);
}

QString TRttiUtil::CastErrorMessage(const QString& from, const QString& expected, const QString& actual) {
    return QStringLiteral("Cast Error: ") + from + QStringLiteral(" to ") + expected +
           QStringLiteral(", Real type: ") + actual;
}
