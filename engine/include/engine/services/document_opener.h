#pragma once

#include "engine/service.h"

#include <QString>
#include <functional>

namespace engine {

enum class OpenResult { Done, NoApplication, FileNotFound, PermissionDenied, Error };

struct OpenOutcome {
    OpenResult result = OpenResult::Error;
    QString message;
};

// Opens a local file with the application the desktop associates with it.
class DocumentOpener : public Service {
public:
    static constexpr const char *identifier = "document_opener";

    // done runs later on the event loop.
    virtual void open(const QString &path, std::function<void(const OpenOutcome &)> done) = 0;
};

} // namespace engine
