/*
 * Binds box to the default key-value store and does nothing more.
 */
#include "session/account_controller.h"

AccountController::AccountController()
    : box(KeyValueStore::defaultStore())
{}
