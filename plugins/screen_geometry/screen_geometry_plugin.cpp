/*
 * Publishes a service that copies the details of the connected screens from Qt at each call; a
 * list already returned does not follow later changes.
 */
#include "plugins/registration.h"

#include "engine/services/screen_geometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class QtScreenGeometry final : public engine::ScreenGeometry {
public:
    QList<engine::ScreenInfo> screens() const override
    {
        QList<engine::ScreenInfo> result;
        // Null when there are no screens, in which case the loop does not run and the list is
        // empty.
        const QScreen *primary = QGuiApplication::primaryScreen();
        for (const QScreen *screen : QGuiApplication::screens()) {
            engine::ScreenInfo info;
            info.name = screen->name();
            info.geometry = screen->geometry();
            info.availableGeometry = screen->availableGeometry();
            info.logicalDpi = screen->logicalDotsPerInch();
            info.physicalDpi = screen->physicalDotsPerInch();
            // 96 DPI counts as a scale of 1, so a logical 144 DPI gives 1.5.
            info.scaleFactor = info.logicalDpi / 96.0;
            info.primary = screen == primary;
            result.append(info);
        }
        return result;
    }
};

} // namespace

void ScreenGeometryPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<QtScreenGeometry>());
}
