#pragma once

#include <QObject>

// Base of every controller the Locator keeps. The constructor may look up other controllers;
// work that should run only for the instance that is kept (requests, timers) belongs in onInit,
// because a constructed instance can still be dropped in favour of an earlier registration.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs once, right after the Locator has made this the registered instance of its type.
    virtual void onInit() {}
    // Runs once, before the Locator releases the instance.
    virtual void onClose() {}
};
