#pragma once

// What every test of the shared UI sets up before the first controller exists: settings that
// point the client at a closed loopback port (the controllers' start-up requests fail at once),
// key-value stores in a temporary folder, the bundled fonts and the asset folder.

#include "config/fonts.h"
#include "core/storage/key_value_store.h"
#include "ui/network_image.h"
#include "core/notices/custom_snack_bar.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace widget_test {

inline void prepare(const QTemporaryDir &dir, const QByteArray &rootUrl = "http://127.0.0.1:1")
{
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("settings.json"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"root_url": ")" + rootUrl + R"(", "api_key": "test-api-key", "currency_text": "USD"})");
    file.close();
    qputenv("VELMORA_SETTINGS", settings.toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    KeyValueStore::openStores(dir.filePath(QStringLiteral("stores")));
    app_fonts::loadApplicationFonts(QStringLiteral(VELMORA_ASSETS_DIR));
    setAssetsDirectory(QStringLiteral(VELMORA_ASSETS_DIR));
}

// The four notice kinds by number: success, error, warning, success at the bottom.
inline void showNotice(int kind, const QString &message)
{
    const CustomSnackBar bar;
    switch (kind) {
    case 0:
        bar.snackBarSuccess(message);
        break;
    case 1:
        bar.snackBarError(message);
        break;
    case 2:
        bar.snackBarWarning(message);
        break;
    default:
        bar.snackBarSuccessBottom(message);
        break;
    }
}

} // namespace widget_test
