/*
 * Reports a brightness from 0 to 1: the value the application set or, without one, the system's
 * own as read from the kernel's backlight files. Resetting drops the kept value, so the system
 * reading shows again; that reading is taken once and reused for the object's life.
 */
#include "plugins/registration.h"

#include "engine/services/screen_brightness.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

namespace {

constexpr double unknownBrightness = 0.5;

// An unreadable file and text that is not a number both give nullopt.
std::optional<double> readNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const double value = file.readAll().trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The first backlight the kernel reports, as a fraction of its maximum.
double systemBrightness()
{
    const QDir backlights(QStringLiteral("/sys/class/backlight"));
    for (const QString &name : backlights.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir device(backlights.filePath(name));
        const auto value = readNumber(device.filePath(QStringLiteral("brightness")));
        const auto maximum = readNumber(device.filePath(QStringLiteral("max_brightness")));
        // A device with a missing value or a zero maximum is passed over for the next one. A
        // reading of 300 out of 1200 gives 0.25.
        if (value && maximum && *maximum > 0)
            return std::clamp(*value / *maximum, 0.0, 1.0);
    }
    return unknownBrightness;
}

// The desktop gives applications no brightness control: the value set is kept for the
// application without touching the backlight.
class KeptScreenBrightness final : public engine::ScreenBrightness {
public:
    // value_or() evaluates its argument even when a value is set, so the first call reads the
    // backlight either way.
    double current() const override { return m_value.value_or(system()); }
    void setBrightness(double value) override { m_value = std::clamp(value, 0.0, 1.0); }
    void resetBrightness() override { m_value.reset(); }

private:
    double system() const
    {
        if (!m_system)
            m_system = systemBrightness();
        return *m_system;
    }

    std::optional<double> m_value;
    // Mutable because the const current() fills it. The fallback of 0.5 is kept here too, so a
    // failed search is not repeated.
    mutable std::optional<double> m_system;
};

} // namespace

void ScreenBrightnessPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<KeptScreenBrightness>());
}
