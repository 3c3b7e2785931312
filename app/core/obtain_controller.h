#pragma once

#include "core/locator.h"

#include <concepts>
#include <memory>

// The registered instance of T, or a new one that is then registered (and started) with scope:
// what "register a T with the service locator" gives, without making an instance only to drop it.
template <std::derived_from<Controller> T> T *obtainController(Locator::Scope scope = Locator::Scope::app())
{
    Locator &locator = Locator::instance();
    if (locator.isRegistered<T>())
        return locator.find<T>();
    return locator.put<T>(std::make_unique<T>(), scope);
}
