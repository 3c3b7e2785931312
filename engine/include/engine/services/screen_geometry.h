#pragma once

#include "engine/service.h"

#include <QList>
#include <QRect>
#include <QString>

namespace engine {

struct ScreenInfo {
    QString name;
    QRect geometry;
    QRect availableGeometry;
    qreal logicalDpi = 96;
    qreal physicalDpi = 96;
    qreal scaleFactor = 1; // logical DPI / 96, the factor the host scales its window by
    bool primary = false;
};

class ScreenGeometry : public Service {
public:
    static constexpr const char *identifier = "screen_geometry";

    virtual QList<ScreenInfo> screens() const = 0;
};

} // namespace engine
