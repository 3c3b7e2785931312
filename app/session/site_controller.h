#pragma once

#include "core/controller.h"
#include "core/http/result.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/settings/languages.h"

#include <QCoroTask>
#include <QString>

class DashboardController;

// The UI language the backend serves: the translation map keyed by English wording, its
// language code, the offered languages and the switch of language. One permanent instance,
// reached through app_config::stctrl().
class SiteController : public Controller {
    Q_OBJECT
public:
    SiteController();

    KeyValueStore &box;
    // Its isLoading follows the language loads.
    DashboardController *dashboardController;
    // The code of the current map as the backend sent it; empty after a failed load.
    Rx<QString> langCode;
    // English wording -> wording in the current language (the core's map, i18n::map()).
    RxMap<QString, QString> &lang;
    Rx<bool> rtl{false};
    // The settings page's picker.
    Rx<Language> selectedLanguage;
    RxList<Language> languages;

    // The UI locale: empty until the first map arrives (English (United States) until then),
    // then the language code of the map. Screens rebuild when it changes.
    Rx<QString> &uiLocale;

    void onInit() override;

    // The translation of english, or english itself when the map has none.
    QString translated(const QString &english) const;
    // True when screens mirror their alignment: the UI locale is exactly "ar".
    bool mirrored() const;

    // Reloads the map. NoResult: a status other than 200 (langCode cleared, the map kept);
    // Error: no answer or one that does not decode (nothing changed).
    QCoro::Task<Result<>> getLanguage();
    // Makes code the backend's language for this user and reloads the map.
    QCoro::Task<Result<>> setLanguage(QString code);
    QCoro::Task<Result<LanguageList>> getAllLanugages();

private:
    void applyUiLocale();
};
