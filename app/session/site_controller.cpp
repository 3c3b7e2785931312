/*
 * Loads the translation map from the backend and publishes it through references to the core's own
 * map and locale. getLanguage() does the loading; setLanguage() first tells the backend the choice
 * and then runs it. Both drive isLoading of the dashboard controller, which is therefore obtained
 * in the constructor, before any load can start.
 */
#include "session/site_controller.h"

#include "services/site_api.h"
#include "config/app_config.h"
#include "core/i18n/translations.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "core/http/http_client.h"
#include "models/settings/language_data.h"

#include <QLocale>
#include <QUrl>
#include <QtDebug>

using namespace Qt::StringLiterals;

SiteController *app_config::stctrl()
{
    return obtainController<SiteController>(Locator::Scope::permanent());
}

SiteController::SiteController()
    : box(KeyValueStore::defaultStore())
    , dashboardController(obtainController<DashboardController>(Locator::Scope::permanent()))
    , lang(i18n::map())
    , uiLocale(i18n::uiLocale())
{
    // A new instance starts without a map, as its own fields would.
    lang.clear();
    // lang and uiLocale are references, so both resets act on the core's shared state and not on
    // private copies.
    uiLocale.set({});
}

void SiteController::onInit()
{
    // Neither load waits for the other, so the map and the list of languages may arrive in either
    // order.
    getLanguage();
    getAllLanugages();
}

QString SiteController::translated(const QString &english) const
{
    return i18n::translated(english);
}

bool SiteController::mirrored() const
{
    return i18n::mirrored();
}

void SiteController::applyUiLocale()
{
    // The default goes first: a screen that rebuilds on the uiLocale change and creates a plain
    // QLocale() then gets the new language.
    QLocale::setDefault(QLocale(langCode()));
    uiLocale.set(langCode());
}

QCoro::Task<Result<>> SiteController::getLanguage()
{
    dashboardController->isLoading.set(true);
    const HttpReply reply =
        co_await site_api::getLang();
    Result<LanguageData> answer = reply.decodeData(&LanguageData::fromJson);
    // The shell shows only a spinner while this is set: every outcome clears it.
    dashboardController->isLoading.set(false);
    if (answer.isNoResult()) {
        langCode.set(QString());
        co_return Result<>::noResult(answer.status(), answer.message());
    }
    if (answer.isError()) {
        qWarning("Translations: %s", qPrintable(answer.message()));
        co_return Result<>::failureOf(answer);
    }

    // Filled aside and moved in whole, so observers never see a half-filled map. Should a wording
    // occur twice, the later entry wins.
    QMap<QString, QString> map;
    for (const auto &[english, wording] : answer->lang)
        map.insert(english, wording);
    langCode.set(answer->code.value_or(QString()));
    lang.set(std::move(map));
    rtl.set(answer->rtl == u"1");
    // Comes after the map, code and direction are set, because screens rebuild when uiLocale
    // changes and must find all three in place.
    applyUiLocale();
    qInfo("Translations: %lld texts for language \"%s\"", qint64(lang.size()), qPrintable(langCode()));
    co_return Result<>::ok();
}

QCoro::Task<Result<>> SiteController::setLanguage(QString code)
{
    dashboardController->isLoading.set(true);
    // Built outside the co_await: GCC 12 cannot compile a braced Json initializer inside one.
    Json body = Json::object();
    body["lang"] = code.toStdString();
    const HttpReply reply = co_await site_api::setLang(std::move(body));
    // A request without an answer comes through here too but leaves langCode alone, while a
    // refused one clears it. The map stays in both cases.
    if (reply.status != 200) {
        dashboardController->isLoading.set(false);
        if (!reply.answered())
            co_return Result<>::error(reply.error);
        langCode.set(QString());
        co_return Result<>::noResult(reply.status, reply.message());
    }
    // Only the status of the first answer is used on success, so the texts of the new language
    // need this second request.
    Result<> loaded = co_await getLanguage();
    if (loaded)
        applyUiLocale();
    dashboardController->isLoading.set(false);
    co_return loaded;
}

QCoro::Task<Result<LanguageList>> SiteController::getAllLanugages()
{
    const HttpReply reply =
        co_await site_api::languages();
    co_return reply.decodeData(&LanguageList::fromJson);
}
