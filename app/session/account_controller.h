#pragma once

#include "core/controller.h"
#include "core/storage/key_value_store.h"

// Holds a handle on the default key-value store.
class AccountController : public Controller {
    Q_OBJECT
public:
    AccountController();

    KeyValueStore &box;
};
