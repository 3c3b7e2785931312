/*
 * Checks the settings records: site settings, translations, the language list and countries. Site
 * settings are decoded from raw bytes, the others from parsed JSON together with a path under
 * which errors are reported. A helper turns any of these decodings into one text, either "ok" or
 * the error message, so that a single table can compare exact messages across the types. The
 * remaining tests look at decoded fields and at encoded text, where the order of the keys counts.
 */
#include "models/settings/country.h"
#include "models/settings/language_data.h"
#include "models/settings/languages.h"
#include "models/settings/setting.h"

#include <QTest>

using namespace Qt::StringLiterals;
using site_settings::Setting;
using site_settings::settingFromJson;

namespace {

// For valid JSON only: Json::parse() throws on malformed text. Rows with broken text therefore
// have to use the "Setting" record, which is decoded without this helper.
Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Already in the encoder's key order and with values in their final types, because the round trip
// compares the text it gives with the dump of this one.
const QByteArray fullSettings = R"({"success":true,"data":{"site_title":"Marvessa","system_version":"1.7",
"student_reg":1,"instructor_reg":0,"theme_color":{"primary_color":"#111","secondary_color":"#222",
"footer_background_color":"#333","footer_headline_color":"#444","footer_text_color":"#555",
"footer_text_hover_color":"#666"},"currency_code":"DZD","currency_symbol":"DA"},"message":"ok"})";

// The error of decoding `text` as `record`, or "ok".
QString outcome(const QString &record, const QByteArray &text)
{
    // Generic because each record yields a different result type; what they share is the test for
    // success and error().
    const auto describe = [](const auto &decoded) { return decoded ? u"ok"_s : decoded.error().toString(); };
    // Must come before the text is parsed below, since the "settings not JSON" row would otherwise
    // throw instead of giving an error text.
    if (record == u"Setting")
        return describe(settingFromJson(text));
    const Json j = parsed(text);
    // The second argument is put in front of the error path: a missing "lang" is reported as
    // "data.lang", although the text itself has no "data" key.
    if (record == u"LanguageData")
        return describe(LanguageData::fromJson(j, u"data"_s));
    if (record == u"LanguageList")
        return describe(LanguageList::fromJson(j, u"data"_s));
    if (record == u"CountryList")
        return describe(CountryList::fromJson(j, u"data"_s));
    if (record == u"Country")
        return describe(Country::fromJson(j, u"data"_s));
    // A mistyped record name gives this text, which then shows up in the comparison as the actual
    // result.
    return u"unknown record"_s;
}

} // namespace

// The slots with the suffix _data supply the rows for the test of the same name; the other slots
// run once.
class TestSettingsModels : public QObject {
    Q_OBJECT

private slots:
    void siteSettingsRoundTrip()
    {
        const auto s = settingFromJson(fullSettings);
        // error() is read only when decoding failed, as a successful result has no error to
        // describe.
        QVERIFY2(s.ok(), qPrintable(s ? QString() : s.error().toString()));
        QCOMPARE(s->data.currencySymbol, u"DA"_s);
        QCOMPARE(s->data.studentReg, 1);
        // Dumping both sides removes differences in white space, so the line breaks of the input
        // don't matter but a changed key order does.
        QCOMPARE(s->toJson().dump(), parsed(fullSettings).dump());

        // Keys not listed are ignored; absent values are written as null.
        const auto bare = settingFromJson(QByteArray(R"({"data":{"theme_color":{},"extra":1}})"));
        // "theme_color" is sent as an empty object because the key is required, while each colour
        // in it may be absent.
        QVERIFY(!bare->data.currencySymbol);
        QCOMPARE(
            bare->toJson().dump(),
            R"({"success":null,"data":{"site_title":null,"system_version":null,"student_reg":null,)"
            R"("instructor_reg":null,"theme_color":{"primary_color":null,"secondary_color":null,)"
            R"("footer_background_color":null,"footer_headline_color":null,"footer_text_color":null,)"
            R"("footer_text_hover_color":null},"currency_code":null,"currency_symbol":null},"message":null})");
    }

    // "result" is the complete message, path included, so rewording an error in the decoders means
    // changing these rows too. The special value "!parse" stands for any error text.
    void outcomes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("settings without data")
            << u"Setting"_s << QByteArray(R"({"success":true})") << u"data: missing or null"_s;
        QTest::newRow("settings without colours")
            << u"Setting"_s << QByteArray(R"({"data":{"currency_symbol":"$"}})")
            << u"data.theme_color: missing or null"_s;
        // Integers in the settings must be JSON numbers. This is stricter than the language rows
        // below, where "0" and 0 are both accepted.
        QTest::newRow("student_reg as text")
            << u"Setting"_s << QByteArray(R"({"data":{"student_reg":"1","theme_color":{}}})")
            << u"data.student_reg: expected an integer, got \"1\""_s;
        QTest::newRow("colour as number")
            << u"Setting"_s << QByteArray(R"({"data":{"theme_color":{"footer_text_color":1}}})")
            << u"data.theme_color.footer_text_color: expected a text, got 1"_s;
        QTest::newRow("success as text") << u"Setting"_s << QByteArray(R"({"success":"true","data":{}})")
                                         << u"success: expected a boolean, got \"true\""_s;
        // At the top level there is no key to name, so the message starts without a path.
        QTest::newRow("settings as list")
            << u"Setting"_s << QByteArray("[]") << u"expected an object, got a list"_s;
        // The wording for malformed text isn't pinned down, as the marker only asks for a text
        // other than "ok".
        QTest::newRow("settings not JSON") << u"Setting"_s << QByteArray("<html>") << u"!parse"_s;

        // The path stops at "lang" and the offending translation key is named in the message.
        // "Home" is valid, so the error has to come from "Cart".
        QTest::newRow("lang value a number")
            << u"LanguageData"_s << QByteArray(R"({"lang":{"Home":"a","Cart":5}})")
            << u"data.lang: expected a text under \"Cart\", got 5"_s;
        QTest::newRow("lang value null") << u"LanguageData"_s << QByteArray(R"({"lang":{"Home":null}})")
                                         << u"data.lang: expected a text under \"Home\", got null"_s;
        QTest::newRow("lang missing")
            << u"LanguageData"_s << QByteArray(R"({"code":"ar"})") << u"data.lang: missing or null"_s;
        QTest::newRow("lang a list") << u"LanguageData"_s << QByteArray(R"({"lang":[]})")
                                     << u"data.lang: expected an object, got a list"_s;
        QTest::newRow("code a number") << u"LanguageData"_s << QByteArray(R"({"code":1,"lang":{}})")
                                       << u"data.code: expected a text, got 1"_s;

        // The first entry is complete, so the index 1 shows that positions are counted from 0 and
        // that one bad entry fails the list.
        QTest::newRow("language without rtl")
            << u"LanguageList"_s << QByteArray(R"([{"id":1,"rtl":0},{"id":2,"code":"ar"}])")
            << u"data[1].rtl: missing or null"_s;
        QTest::newRow("language rtl text and number")
            << u"LanguageList"_s << QByteArray(R"([{"id":1,"rtl":"0"},{"id":"2","rtl":0}])") << u"ok"_s;
        // Only a plain decimal integer is an id: "2" as a text passes in the row above, but 3.0 is
        // refused although its value is whole.
        QTest::newRow("language id 3.0") << u"LanguageList"_s << QByteArray(R"([{"id":3.0,"rtl":0}])")
                                         << u"data[0].id: expected a decimal integer, got 3.0"_s;
        QTest::newRow("language name a number")
            << u"LanguageList"_s << QByteArray(R"([{"id":3,"rtl":0,"name":1}])")
            << u"data[0].name: expected a text, got 1"_s;

        // A valid first country again puts the error at index 1. The next row refuses "12a", so a
        // text that merely begins with digits isn't cut down to 12.
        QTest::newRow("country id 12.5") << u"CountryList"_s << QByteArray(R"([{"id":1},{"id":12.5}])")
                                         << u"data[1].id: expected a decimal integer, got 12.5"_s;
        QTest::newRow("country id 12a") << u"CountryList"_s << QByteArray(R"([{"id":"12a"}])")
                                        << u"data[0].id: expected a decimal integer, got \"12a\""_s;
        QTest::newRow("country without id")
            << u"CountryList"_s << QByteArray(R"([{"name":"Algeria"}])") << u"data[0].id: missing or null"_s;
        QTest::newRow("country entry a text") << u"CountryList"_s << QByteArray(R"(["Algeria"])")
                                              << u"data[0]: expected an object, got \"Algeria\""_s;
        QTest::newRow("billing country iso2 a number")
            << u"Country"_s << QByteArray(R"({"iso2":12})") << u"data.iso2: expected a text, got 12"_s;
    }
    void outcomes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        QFETCH(QString, result);
        const QString actual = outcome(record, text);
        // The marker isn't a real message, so it must be caught before the exact comparison.
        if (result == u"!parse")
            QVERIFY(actual != u"ok" && !actual.isEmpty());
        else
            QCOMPARE(actual, result);
    }

    // "rtl" is held as a text whatever type was sent: 1 gives "1" and true gives "true". A missing
    // or null value gives the text "null", not an empty string.
    void languageData_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("rtl");
        QTest::newRow("rtl number") << QByteArray(R"({"rtl":1,"lang":{}})") << u"1"_s;
        QTest::newRow("rtl true") << QByteArray(R"({"rtl":true,"lang":{}})") << u"true"_s;
        QTest::newRow("rtl text") << QByteArray(R"({"rtl":"0","lang":{}})") << u"0"_s;
        QTest::newRow("rtl missing") << QByteArray(R"({"lang":{}})") << u"null"_s;
        QTest::newRow("rtl null") << QByteArray(R"({"rtl":null,"lang":{}})") << u"null"_s;
    }
    void languageData()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, rtl);
        // Called without a path, which is optional and matters only for error messages.
        const auto d = LanguageData::fromJson(parsed(text));
        QCOMPARE(d->rtl, rtl);
        QVERIFY(d->lang.isEmpty());
    }

    // Translations are kept as a list of pairs in the order they were sent. Sorting by key would
    // put "About" first instead of last.
    void translationsKeepOrder()
    {
        const QByteArray text = R"({"rtl":"1","code":"ar","lang":{"Home":"\u0627","Cart":"","About":"c"}})";
        const auto d = LanguageData::fromJson(parsed(text));
        QCOMPARE(d->lang.size(), 3);
        QCOMPARE(d->lang.at(0), std::pair(u"Home"_s, u"\u0627"_s));
        QCOMPARE(d->lang.at(2).first, u"About"_s);
        QCOMPARE(d->toJson().dump(), parsed(text).dump());
    }

    void languageAndCountryLists()
    {
        // A default-constructed list has no value at all, which is distinct from a decoded list
        // with no entries. The same holds for the countries below.
        QVERIFY(!LanguageList().languages);
        QVERIFY(LanguageList::fromJson(Json::array())->languages->isEmpty());
        const auto languages = LanguageList::fromJson(parsed(
            R"([{"id":"2","code":"ar","name":"Arabic","native":"\u0627\u0644\u0639\u0631\u0628\u064a\u0629","rtl":"1"}])"));
        const Language &ar = languages->languages->at(0);
        // The id was sent as the text "2" and is held as the number 2.
        QCOMPARE(ar.id, 2);
        QCOMPARE(ar.code, u"ar"_s);
        QCOMPARE(ar.native, u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629"_s);
        QVERIFY(!Language().id);

        QVERIFY(!CountryList().countries);
        QVERIFY(CountryList::fromJson(Json::array())->countries->isEmpty());
        // "12" and 12 give the same id, and both entries stay in the list: equal ids aren't
        // merged. The second one has no name, which is allowed.
        const auto countries = CountryList::fromJson(parsed(R"([{"id":"12","name":"Algeria"},{"id":12}])"));
        QCOMPARE(countries->countries->at(0).id, 12);
        QCOMPARE(countries->countries->at(0).name, u"Algeria"_s);
        QCOMPARE(countries->countries->at(1).id, 12);
    }

    void billingCountry()
    {
        // A default-constructed country still writes its eight keys, in this order, with null
        // values.
        QCOMPARE(Country().toJson().dump(),
                 R"({"id":null,"name":null,"iso3":null,"iso2":null,"phonecode":null,)"
                 R"("currency":null,"capital":null,"active_status":null})");
        // The id is a text and has to come back as a text, because the dumps are compared.
        // "active_status" likewise stays a number.
        const QByteArray text = R"({"id":"3","name":"Algeria","iso3":"DZA","iso2":"DZ","phonecode":"213",
            "currency":"DZD","capital":"Algiers","active_status":1})";
        QCOMPARE(Country::fromJson(parsed(text))->toJson().dump(), parsed(text).dump());
    }
};

// Creates a QCoreApplication but no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSettingsModels)
#include "test_settings_models.moc"
