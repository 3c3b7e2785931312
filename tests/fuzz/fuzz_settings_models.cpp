/*
 * Runs the country, language and site setting decoders on one input. settingFromJson takes the raw
 * bytes, so it runs even when the parse fails; the others, Setting::fromJson among them, need
 * parsed JSON.
 */
#include "decoders.h"

#include "models/settings/country.h"
#include "models/settings/language_data.h"
#include "models/settings/languages.h"
#include "models/settings/setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    site_settings::settingFromJson(fuzz::bytes(data, size));
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    FUZZ_DECODE(AllCountry, *j);
    FUZZ_DECODE(CountryList, *j);
    FUZZ_DECODE(Country, *j);
    FUZZ_DECODE(LanguageData, *j);
    FUZZ_DECODE(Language, *j);
    FUZZ_DECODE(LanguageList, *j);
    FUZZ_DECODE(site_settings::ThemeColor, *j);
    FUZZ_DECODE(site_settings::Data, *j);
    FUZZ_DECODE(site_settings::Setting, *j);
    return 0;
}
