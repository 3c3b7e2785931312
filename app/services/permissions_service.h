#pragma once

#include <QCoroTask>
#include <functional>

// Asks for the storage permission before course files are downloaded. Holds nothing: the
// permission state is the operating system's, reached through the permissions plug-in.
class PermissionsService {
public:
    // True when the storage permission is granted; otherwise onDenied runs once, then false.
    QCoro::Task<bool> requestPermission(std::function<void()> onDenied);

    // Requests the storage permission, then reports whether its current status is granted.
    QCoro::Task<bool> _requestPermission();
};
