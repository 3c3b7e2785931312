#pragma once

#include "engine/service.h"

#include <QString>
#include <QStringList>

namespace engine {

// Sharing with other applications. The desktop has no share sheet: the text goes to the
// clipboard and shared files are shown in their folder.
class Sharing : public Service {
public:
    static constexpr const char *identifier = "sharing";

    virtual bool shareText(const QString &text) = 0;
    // false when a file does not exist.
    virtual bool shareFiles(const QStringList &paths, const QString &text = {}) = 0;
};

} // namespace engine
