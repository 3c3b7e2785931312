#pragma once

// What every test of the shared UI sets up before the first controller exists: settings that
// point the client at a closed loopback port (the controllers' start-up requests fail at once),
// key-value stores in a temporary folder, the bundled fonts and the asset folder.

#include "config/fonts.h"
#include "core/storage/key_value_store.h"
#include "ui/network_image.h"
#include "core/notices/custom_snack_bar.h"
#include "support/client_settings.h"

#include <QTemporaryDir>
#include <QTest>

namespace widget_test {

inline void prepare(const QTemporaryDir &dir, const QByteArray &rootUrl = "http://127.0.0.1:1")
{
    QVERIFY(dir.isValid());
    QVERIFY(support::writeClientSettings(dir.path(), {{QStringLiteral("root_url"), QString::fromUtf8(rootUrl)},
                                                      {QStringLiteral("api_key"), QStringLiteral("test-api-key")},
                                                      {QStringLiteral("currency_text"), QStringLiteral("USD")}}));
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
