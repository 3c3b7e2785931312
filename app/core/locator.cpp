/*
 * Maps each controller type to one entry that holds a factory or a finished instance, plus its
 * scope. addFactory() and addInstance() fill the map, resolve() runs a factory on first lookup,
 * and releaseWhere() carries out the releases by scope. A watched page that is destroyed ends in
 * the same releasePage() that an explicit call uses. Factories, onInit() and onClose() may call
 * back into the registry, so an entry is stored before onInit() and taken out before onClose().
 */
#include "core/locator.h"

#include <QtGlobal>
#include <algorithm>

Locator::~Locator()
{
    // For the registry from instance() this runs at program exit; after an earlier clear() it
    // finds only what was registered since.
    clear();
}

Locator &Locator::instance()
{
    static Locator registry;
    return registry;
}

void Locator::addFactory(std::type_index type, const char *name, Factory factory, Scope scope)
{
    if (m_entries.contains(type))
        return;
    Entry entry;
    entry.name = name;
    entry.factory = std::move(factory);
    entry.scope = scope;
    m_entries.emplace(type, std::move(entry));
    watchPage(scope.owner);
}

Controller *Locator::addInstance(std::type_index type, const char *name, std::unique_ptr<Controller> instance,
                                 Scope scope)
{
    if (m_entries.contains(type)) {
        Controller *kept = resolve(type, name);
        instance.reset(); // dropped unstarted: the first registration serves
        return kept;
    }
    Entry entry;
    entry.name = name;
    entry.instance = std::move(instance);
    entry.scope = scope;
    // Numbers start at 1, so 0 remains the mark of an entry whose instance was never made.
    entry.madeAt = ++m_made;
    Controller *made = entry.instance.get();
    m_entries.emplace(type, std::move(entry));
    watchPage(scope.owner);
    // Runs once the entry is in the map, so a lookup of this type from within onInit() finds this
    // instance.
    made->onInit();
    return made;
}

Controller *Locator::resolve(std::type_index type, const char *name)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("Locator: %s is not registered", name);
    if (it->second.instance)
        return it->second.instance.get();
    // A factory that needs its own type, directly or through a circle of other factories, would
    // recurse without end; the flag stops it with the type's name.
    if (it->second.making)
        qFatal("Locator: %s is looked up while it is being made", name);

    // The factory may register and find other types, so the entry is looked up again afterwards.
    it->second.making = true;
    // Copied, because the factory may remove its own entry and would otherwise destroy the
    // function while it runs.
    Factory factory = it->second.factory;
    std::unique_ptr<Controller> made = factory();
    // Registering another type can rehash the map and invalidate the old iterator.
    it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("Locator: %s was released while it was being made", name);
    it->second.making = false;
    it->second.instance = std::move(made);
    it->second.madeAt = ++m_made;
    Controller *instance = it->second.instance.get();
    instance->onInit();
    return instance;
}

void Locator::removeType(std::type_index type)
{
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    // Moved out before the erase, so onClose() runs with the type already unregistered and may
    // register it afresh.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (!entry.instance)
        return;
    entry.instance->onClose();
    entry.instance.release()->deleteLater(); // it may be the sender of the call that removed it
}

void Locator::watchPage(const QObject *page)
{
    // App-wide and permanent scopes bring a null page; a page with several controllers needs just
    // one connection.
    if (!page || m_watchedPages.contains(page))
        return;
    // A page deleted without going through the Navigator must not leave its controllers behind.
    m_watchedPages.emplace(page,
                           QObject::connect(page, &QObject::destroyed, [this, page] { releasePage(page); }));
}

template <typename Pred> void Locator::releaseWhere(Pred pred, Deletion deletion)
{
    // Taken out of the registry first: onClose() may look up or register other types.
    std::vector<Entry> released;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (pred(it->second)) {
            released.push_back(std::move(it->second));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // The map has no order, so madeAt supplies it: instances made as 1, 2, 3 are closed as 3, 2,
    // 1. A later controller can thus still use an earlier one it holds a pointer to. Entries never
    // made carry 0, sort last and are skipped.
    std::sort(released.begin(), released.end(),
              [](const Entry &a, const Entry &b) { return a.madeAt > b.madeAt; });
    for (Entry &entry : released) {
        if (!entry.instance)
            continue;
        entry.instance->onClose();
        if (deletion == Deletion::Deferred)
            entry.instance.release()->deleteLater(); // it may be the sender of the call that closed it
        else
            entry.instance.reset();
    }
}

void Locator::releasePage(const QObject *page)
{
    // The watch goes first, so the page's later destruction does not release again and a new page
    // at the same address gets a watch of its own.
    if (auto watch = m_watchedPages.find(page); watch != m_watchedPages.end()) {
        QObject::disconnect(watch->second);
        m_watchedPages.erase(watch);
    }
    // page serves as an address to compare and is not dereferenced, since it may already be in its
    // destructor.
    releaseWhere(
        [page](const Entry &e) { return e.scope.kind == Scope::Kind::Page && e.scope.owner == page; },
        Deletion::Deferred);
}

void Locator::reset()
{
    // Page entries go too. Permanent ones keep their madeAt and m_made runs on, so a later clear()
    // still closes in the right order.
    releaseWhere([](const Entry &e) { return e.scope.kind != Scope::Kind::Permanent; }, Deletion::Deferred);
    for (auto &[page, connection] : m_watchedPages)
        QObject::disconnect(connection);
    m_watchedPages.clear();
}

void Locator::clear()
{
    for (auto &[page, connection] : m_watchedPages)
        QObject::disconnect(connection);
    m_watchedPages.clear();
    // Deleted directly, since at shutdown no event loop may be left to carry out deleteLater().
    releaseWhere([](const Entry &) { return true; }, Deletion::Now);
}
