/*
 * Checks small helpers that turn values into display text or decisions: times, dates, file kinds,
 * notice messages, prices and star rows. Each function ending in _data fills a table, and the
 * function with the same base name runs once per row and compares the helper's result with the
 * expected one. The theme case at the end is different: it follows one stored value through a
 * key-value store, two services, the applied theme and the application palette, and its steps
 * build on each other.
 */
#include "config/themes.h"
#include "core/storage/key_value_store.h"
#include "services/theme_service.h"
#include "core/i18n/custom_date.h"
#include "models/course/media_utils.h"
#include "core/http/envelope.h"
#include "core/notices/bottom_notice.h"
#include "core/notices/custom_snack_bar.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/star_counter_widget.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Star = StarCounterWidget::Star;
// Test columns are stored by metatype, so addColumn and QFETCH need the star list to be one. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<StarCounterWidget::Star>)

class TestSharedHelpers : public QObject {
    Q_OBJECT

private slots:
    void timeString_data();
    void timeString();
    void durationToString_data();
    void durationToString();
    void formattedHourOnly_data();
    void formattedHourOnly();
    void formattedDate();
    void isFile_data();
    void isFile();
    void noticeMessage_data();
    void noticeMessage();
    void answerMessage_data();
    void answerMessage();
    void priceText_data();
    void priceText();
    void stars_data();
    void stars();
    void themeSwitchFollowsStoredValue();
};

void TestSharedHelpers::timeString_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("59") << qint64(59) << "00:59";
    QTest::newRow("60") << qint64(60) << "01:00";
    QTest::newRow("75") << qint64(75) << "01:15";
    // The first part is the whole number of sixties and has no upper limit: 3700 is 61 sixties
    // with 40 left, so "61:40".
    QTest::newRow("an hour is not wrapped") << qint64(3600) << "60:00";
    QTest::newRow("3700") << qint64(3700) << "61:40";
    // Two digits are a minimum width, not a maximum: 360005 gives 6000 sixties and 5 left over.
    QTest::newRow("three-digit first part") << qint64(6000 * 60 + 5) << "6000:05";
}

void TestSharedHelpers::timeString()
{
    QFETCH(qint64, n);
    QFETCH(QString, text);
    QCOMPARE(CustomText::getTimeString(n), text);
}

// The input is in minutes, so the text reads hours and minutes: 65 gives "01:05". Hours go on past
// a day, as 1500 / 60 = 25 shows.
void TestSharedHelpers::durationToString_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("59") << qint64(59) << "00:59";
    QTest::newRow("60") << qint64(60) << "01:00";
    QTest::newRow("65") << qint64(65) << "01:05";
    QTest::newRow("not wrapped at a day") << qint64(1500) << "25:00";
    QTest::newRow("three-digit hours") << qint64(6000) << "100:00";
}

void TestSharedHelpers::durationToString()
{
    QFETCH(qint64, minutes);
    QFETCH(QString, text);
    QCOMPARE(CustomDate().durationToString(minutes), text);
}

void TestSharedHelpers::formattedHourOnly_data()
{
    // The suffixes are Arabic words for morning and evening, while the digits before them are
    // expected as ASCII.
    const QString morning = QStringLiteral("صباحًا");
    const QString evening = QStringLiteral("مساءً");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("text");
    // A null string stands for an absent time, which must give an empty text.
    QTest::newRow("no time") << QString() << QString();
    // On the 12-hour clock, hour 0 is written as 12 with the morning word and hour 12 as 12 with
    // the evening word. From 13 on, 12 is subtracted, so 14:05 becomes 02:05.
    QTest::newRow("midnight") << "2024-03-07T00:00:00"
                              << "12:00 " + morning;
    QTest::newRow("morning") << "2024-03-07T09:30:00"
                             << "09:30 " + morning;
    QTest::newRow("noon") << "2024-03-07T12:00:00"
                          << "12:00 " + evening;
    QTest::newRow("afternoon") << "2024-03-07T14:05:00"
                               << "02:05 " + evening;
    QTest::newRow("last minute") << "2024-03-07T23:59:00"
                                 << "11:59 " + evening;
    // A UTC value is shown in its own zone, as it came.
    QTest::newRow("utc kept") << "2024-03-07T14:05:00Z"
                              << "02:05 " + evening;
}

void TestSharedHelpers::formattedHourOnly()
{
    QFETCH(QString, time);
    QFETCH(QString, text);
    const std::optional<DateTime> value = time.isEmpty() ? std::nullopt : DateTime::parse(time);
    // A failed parse and an absent time both leave the optional empty. This check keeps a mistyped
    // row from passing as "no time".
    QVERIFY(time.isEmpty() || value);
    const QString result = CustomDate().formattedHourOnly(value);
    QCOMPARE(result, text);
    // The Arabic-Indic digits are U+0660 to U+0669. Formatting numbers with an Arabic locale can
    // produce them, and this names that cause if one slips into the result.
    for (const QChar c : result)
        QVERIFY2(c < QChar(0x0660) || c > QChar(0x0669), "Arabic-Indic digit in the result");
}

void TestSharedHelpers::formattedDate()
{
    // The day has no leading zero, and the month is a short English name.
    QCOMPARE(CustomDate().formattedDate(*DateTime::parse(u"2024-03-07T10:00:00")), "Mar 7, 2024");
    // One second before midnight UTC: converting to a local zone ahead of UTC would already show
    // Dec 26.
    QCOMPARE(CustomDate().formattedDate(*DateTime::parse(u"2023-12-25T23:59:59Z")), "Dec 25, 2023");
}

void TestSharedHelpers::isFile_data()
{
    // The optional lets the table hold an absent value apart from an empty string; both must count
    // as no file.
    QTest::addColumn<std::optional<QString>>("host");
    QTest::addColumn<bool>("file");
    for (const char *kind : {"PowerPoint", "Zip", "PDF", "Word", "Excel", "Text"})
        QTest::newRow(kind) << std::optional<QString>(QString::fromLatin1(kind)) << true;
    // The match is exact and depends on case: neither "pdf" nor "PDF file" counts, though "PDF"
    // does.
    QTest::newRow("lower case") << std::optional<QString>(u"pdf"_s) << false;
    QTest::newRow("video") << std::optional<QString>(u"Youtube"_s) << false;
    QTest::newRow("longer text") << std::optional<QString>(u"PDF file"_s) << false;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("absent") << std::optional<QString>() << false;
}

void TestSharedHelpers::isFile()
{
    QFETCH(std::optional<QString>, host);
    QFETCH(bool, file);
    QCOMPARE(MediaUtils::isFile(host), file);
}

void TestSharedHelpers::noticeMessage_data()
{
    QTest::addColumn<QVariant>("message");
    QTest::addColumn<QString>("shown");
    // Only the very first character is raised and the others are lowered, so the capitals inside
    // the sentence disappear.
    QTest::newRow("title case") << QVariant(u"Course Added To Cart"_s) << "Course added to cart";
    QTest::newRow("upper case") << QVariant(u"PAYMENT DONE"_s) << "Payment done";
    QTest::newRow("three blanks") << QVariant(u"   "_s) << "   ";
    QTest::newRow("empty") << QVariant(QString()) << "";
    QTest::newRow("absent shows nothing, never the word null") << QVariant() << "";
    QTest::newRow("number") << QVariant(404) << "404";
    // The first character is the blank, which has no upper case, so the "h" after it stays small.
    QTest::newRow("leading blank") << QVariant(u" Hello World"_s) << " hello world";
    // Raising the first letter must work beyond ASCII as well.
    QTest::newRow("accented") << QVariant(u"éCOLE"_s) << "École";
}

void TestSharedHelpers::noticeMessage()
{
    QFETCH(QVariant, message);
    QFETCH(QString, shown);
    // Two steps: textForm makes a string of any variant, with an invalid one giving an empty
    // string, and noticeMessage then sets the case.
    QCOMPARE(CustomSnackBar::noticeMessage(CustomSnackBar::textForm(message)), shown);
}

// A notice's title read from an answer: a missing message shows nothing, never "null".
void TestSharedHelpers::answerMessage_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << R"({"message":"Signed in"})"_ba << u"Signed in"_s;
    QTest::newRow("number") << R"({"message":5})"_ba << u"5"_s;
    QTest::newRow("no message") << R"({"success":true})"_ba << QString();
    QTest::newRow("message null") << R"({"message":null})"_ba << QString();
    // Valid JSON without any keys: asking for the message must give an empty text and not fail.
    QTest::newRow("not an object") << R"([1])"_ba << QString();
}

void TestSharedHelpers::answerMessage()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    // AnyValue is the rule under which a message that is not text is still shown, so the number 5
    // becomes "5".
    QCOMPARE(envelope::messageText(Json::parse(answer.toStdString()), envelope::MessageRule::AnyValue),
             shown);
}

void TestSharedHelpers::priceText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A whole price keeps one decimal place, also for zero.
    QTest::newRow("whole") << 100.0 << "100.0";
    QTest::newRow("fraction") << 12.5 << "12.5";
    // 19.99 has no exact binary form. The expected text is the short one that reads back as the
    // same number, not a long run of digits.
    QTest::newRow("shortest form") << 19.99 << "19.99";
    QTest::newRow("zero") << 0.0 << "0.0";
}

void TestSharedHelpers::priceText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SingleItemCardWidget::priceText(value), text);
}

void TestSharedHelpers::stars_data()
{
    // Builds the expected five stars: the first ones solid, then perhaps one half, the rest
    // outlined. The half goes to index solid, so half may only be true when solid is below 5;
    // row(2, true) puts it at index 2.
    const auto row = [](int solid, bool half) {
        QList<Star> stars(5, Star::Outlined);
        for (int i = 0; i < solid; ++i)
            stars[i] = Star::Solid;
        if (half)
            stars[solid] = Star::Half;
        return stars;
    };
    QTest::addColumn<double>("rating");
    QTest::addColumn<QList<Star>>("stars");
    QTest::newRow("0") << 0.0 << row(0, false);
    QTest::newRow("0.5") << 0.5 << row(0, true);
    QTest::newRow("2.5") << 2.5 << row(2, true);
    // Nothing is rounded up: a fraction close to one still gives a half star, so 2.99 looks the
    // same as 2.5.
    QTest::newRow("2.99") << 2.99 << row(2, true);
    QTest::newRow("3") << 3.0 << row(3, false);
    QTest::newRow("4.5") << 4.5 << row(4, true);
    QTest::newRow("5") << 5.0 << row(5, false);
    // Ratings outside 0 to 5 are held at the nearest end, so there are always five stars.
    QTest::newRow("above 5") << 7.0 << row(5, false);
    QTest::newRow("negative") << -1.0 << row(0, false);
}

void TestSharedHelpers::stars()
{
    QFETCH(double, rating);
    QFETCH(QList<Star>, stars);
    QCOMPARE(StarCounterWidget::starsFor(rating), stars);
    // The glyphs: solid star, outlined star, half-filled star in the regular style.
    QCOMPARE(StarCounterWidget::glyph(Star::Solid), QChar(0xf005));
    QCOMPARE(StarCounterWidget::iconStyle(Star::Solid), app_fonts::IconStyle::Solid);
    // Solid and outlined stars share one code point. Only the icon style tells them apart, so
    // glyph and iconStyle must be used together.
    QCOMPARE(StarCounterWidget::glyph(Star::Outlined), QChar(0xf005));
    QCOMPARE(StarCounterWidget::iconStyle(Star::Outlined), app_fonts::IconStyle::Regular);
    QCOMPARE(StarCounterWidget::glyph(Star::Half), QChar(0xf5c0));
    QCOMPARE(StarCounterWidget::iconStyle(Star::Half), app_fonts::IconStyle::Regular);
}

void TestSharedHelpers::themeSwitchFollowsStoredValue()
{
    QTemporaryDir dir;
    KeyValueStore box;
    // The folder is new, so this opens a store whose file does not exist yet.
    QVERIFY(box.open(dir.filePath(u"box.json"_s)));
    ThemeService service(box);
    QCOMPARE(service.theme(), ThemeMode::Light); // nothing stored

    service.switchTheme();
    QCOMPARE(Themes::mode().value(), ThemeMode::Dark);
    QCOMPARE(box.read(u"isDarkMode"_s), QVariant(true));
    // The switch must reach the application's palette too, not just the mode that Themes reports.
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor::fromRgba(0xfff44336));

    // A second service shares the stored value.
    ThemeService other(box);
    // This service was created after the first switch, so it can only know about Dark through the
    // store.
    QCOMPARE(other.theme(), ThemeMode::Dark);
    other.switchTheme();
    QCOMPARE(Themes::mode().value(), ThemeMode::Light);
    QCOMPARE(box.read(u"isDarkMode"_s), QVariant(false));

    // The stored value alone decides the direction, whatever runs at the moment.
    Themes::apply(ThemeMode::Light);
    // Now the running theme is light while the store says dark. Switching from the stored value
    // gives light and stores false; switching from the running theme would have given dark.
    box.write(u"isDarkMode"_s, true);
    service.switchTheme();
    QCOMPARE(Themes::mode().value(), ThemeMode::Light);
    QCOMPARE(box.read(u"isDarkMode"_s), QVariant(false));

    // The file on disk holds the choice for the next start.
    KeyValueStore reopened;
    // The first store is still open, so the value must already have been written to the file
    // without closing it.
    QVERIFY(reopened.open(dir.filePath(u"box.json"_s)));
    QCOMPARE(reopened.read(u"isDarkMode"_s), QVariant(false));
}

QTEST_MAIN(TestSharedHelpers)
#include "test_shared_helpers.moc"
