#pragma once

// The registry of controllers, one instance per type.
//
// - lazyPut<T>(factory): registers a factory; the first find<T>() runs it, keeps the instance
//   and then runs its onInit(). A type that is already registered keeps its registration.
// - put<T>(instance): when T is not registered, the instance becomes T's and its onInit() runs.
//   When T is registered (made or still lazy), the first registration wins: its instance is made
//   if needed and returned, and the instance passed in is deleted without onInit().
// - find<T>(): the registered instance, made on first lookup. T must be registered.
//
// Every registration has a scope: app-wide entries live until reset(); permanent entries
// survive reset() as well; page entries are released when their page closes (the Navigator
// tells the Locator, and a page destroyed any other way releases them too), so each opening of
// the page starts afresh. Releasing runs onClose() and deletes the instance.

#include "core/controller.h"

#include <QMetaObject>
#include <QPointer>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Locator {
public:
    class Scope {
    public:
        static Scope app() { return Scope(Kind::App, nullptr); }
        static Scope permanent() { return Scope(Kind::Permanent, nullptr); }
        // page must be the page widget as pushed on the Navigator.
        static Scope page(const QObject *page) { return Scope(Kind::Page, page); }

    private:
        friend class Locator;
        enum class Kind { App, Permanent, Page };
        Scope(Kind kind, const QObject *owner)
            : kind(kind)
            , owner(owner)
        {}
        Kind kind;
        const QObject *owner;
    };

    using Factory = std::function<std::unique_ptr<Controller>()>;

    Locator() = default;
    Locator(const Locator &) = delete;
    Locator &operator=(const Locator &) = delete;
    ~Locator();

    // The application's registry.
    static Locator &instance();

    template <std::derived_from<Controller> T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory, Scope scope = Scope::app())
    {
        addFactory(typeid(T), nameOf<T>(), std::move(factory), scope);
    }

    template <std::derived_from<Controller> T> T *put(std::unique_ptr<T> instance, Scope scope = Scope::app())
    {
        return static_cast<T *>(addInstance(typeid(T), nameOf<T>(), std::move(instance), scope));
    }

    template <std::derived_from<Controller> T> T *find()
    {
        return static_cast<T *>(resolve(typeid(T), nameOf<T>()));
    }

    template <std::derived_from<Controller> T> bool isRegistered() const
    {
        return m_entries.contains(typeid(T));
    }

    // Ends T's registration, whatever its scope: its instance, if made, is closed and deleted.
    template <std::derived_from<Controller> T> void remove() { removeType(typeid(T)); }

    // Releases the registrations that page made.
    void releasePage(const QObject *page);
    // Releases every registration that is not permanent.
    void reset();
    // Releases everything at once, in the reverse order of creation (shutdown).
    void clear();

private:
    struct Entry {
        const char *name = nullptr;
        Factory factory;
        std::unique_ptr<Controller> instance;
        Scope scope = Scope::app();
        std::uint64_t madeAt = 0;
        bool making = false;
    };
    enum class Deletion { Deferred, Now };

    template <typename T> static const char *nameOf() { return T::staticMetaObject.className(); }

    void addFactory(std::type_index type, const char *name, Factory factory, Scope scope);
    Controller *addInstance(std::type_index type, const char *name, std::unique_ptr<Controller> instance,
                            Scope scope);
    Controller *resolve(std::type_index type, const char *name);
    void removeType(std::type_index type);
    void watchPage(const QObject *page);
    template <typename Pred> void releaseWhere(Pred pred, Deletion deletion);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::unordered_map<const QObject *, QMetaObject::Connection> m_watchedPages;
    std::uint64_t m_made = 0;
};
