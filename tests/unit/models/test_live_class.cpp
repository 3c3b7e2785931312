/*
 * Checks that a class record and the three kinds of meeting it lists decode from JSON and encode
 * back to the same text. Constant texts hold one record each, and a helper joins them into a
 * single document that most tests start from. The failure and acceptance rows each change one
 * place in that document, named by a JSON pointer, then decode it and compare the path of the
 * error or the value that the encoder writes. The last two tests cover lists that are absent and
 * meetings that hold nothing.
 */
#include "models/class/class_data.h"
#include "unit/models/model_fixture.h"
#include "unit/models/record_round_trip.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every key of each record, in table order, holding values in the form the encoders write, so
// that decoding and encoding again must give the same text.
const char *const zoomText = R"({"id":1,"class_id":3,"created_by":2,"instructor_id":2,
    "meeting_id":"8541234567","password":"pw1","start_time":"2024-03-05T10:00:00.000Z",
    "end_time":"2024-03-05T11:00:00.000Z","topic":"Week 1","description":"Intro","attached_file":"a.pdf",
    "date_of_meeting":"03/05/2024","time_of_meeting":"10:00","meeting_duration":"60","join_before_host":0,
    "host_video":1,"participant_video":"1","mute_upon_entry":true,"waiting_room":null,"audio":"both",
    "auto_recording":"none","approval_type":"0","is_recurring":0,"recurring_type":null,
    "recurring_repect_day":null,"recurring_end_date":"2024-04-01","status":1,"updated_by":null,
    "created_at":"2024-03-01T08:00:00.000Z","updated_at":"2024-03-01T08:00:00.000"})";

// Some keys differ by very little, such as join_via_html5 and join_via_html_5, or the two that
// start with webcams_only. Each needs a field of its own, so they carry different values, and a
// swapped or merged pair shows up in the round trip.
const char *const bbbText = R"({"id":5,"created_by":2,"instructor_id":2,"class_id":3,"meeting_id":"bbb-55",
    "topic":"Week 2","description":null,"attendee_password":"ap","moderator_password":"mp",
    "date":"2024-03-06","time":"09:30","datetime":"1709717400","welcome_message":"Hi","dial_number":null,
    "max_participants":50,"logout_url":null,"record":0,"duration":"45","is_breakout":0,
    "moderator_only_message":null,"auto_start_recording":0,"allow_start_stop_recording":1,
    "webcams_only_ror_moderator":0,"logo":"logo.png","copyright":"c 2024","mute_on_start":1,
    "webcams_only_for_moderator":2,"lock_settings_disable_cam":3,"lock_settings_disable_mic":4,
    "lock_settings_lock_on_join":5,"lock_settings_lock_on_join_configurable":6,"join_via_html5":"a",
    "lock_settings_disable_private_chat":7,"lock_settings_disable_public_chat":8,
    "lock_settings_disable_note":9,"lock_settings_locked_layout":10,"lock_settings_lock_on_oin":11,
    "lock_settings_sock_on_join_configurable":12,"guest_policy":"ALWAYS_ACCEPT","redirect":1,
    "join_via_html_5":"b","state":"scheduled","created_at":"2024-03-01T08:00:00.000Z",
    "updated_at":"2024-03-02T08:00:00.123456Z"})";

// Here duration is a number and comes last, while the class below gives its own duration as a
// text; both type and position have to be kept.
const char *const jitsiText = R"({"id":7,"created_by":2,"instructor_id":2,"class_id":3,"meeting_id":"room-7",
    "topic":"Week 3","description":"Q&A","date":"2024-03-07","time":"12:00","datetime":"1709812800",
    "created_at":"2024-03-01T08:00:00.000Z","updated_at":"2024-03-01T08:00:00.000Z","duration":45})";

// The meeting lists are empty on purpose: classWithMeetings fills them, and the test of absent
// lists removes them.
const char *const classText = R"({"id":3,"title":{"en":"Algebra","ar":"الجبر"},"duration":"90",
    "category_id":1,"sub_category_id":null,"fees":"10","type":1,"start_date":"2024-03-05",
    "end_date":"2024-06-30","time":"10:00","image":"class.png","host":"Zoom","lang_id":"en","status":1,
    "created_at":"2024-01-02T03:04:05.678Z","updated_at":null,"total_class":4,"zoom_meetings":[],
    "bbb_meetings":[],"jitsi_meetings":[]})";

// Lets a data row choose a record type by name, since a row can't carry a template argument. A
// name used in a row must match a key here exactly, as a lookup that finds nothing gives an entry
// that can't be called.
const QHash<QString, EncodeAgain> records{
    {u"ZoomMeeting"_s, &encodeAgain<ZoomMeeting>},
    {u"BbbMeeting"_s, &encodeAgain<BbbMeeting>},
    {u"JitsiMeeting"_s, &encodeAgain<JitsiMeeting>},
    {u"ClassData"_s, &encodeAgain<ClassData>},
};

// Parses afresh on each call, so a test may change its copy freely. Each list gets exactly one
// meeting, which is why the pointers in the rows use index 0.
Json classWithMeetings()
{
    Json j = Json::parse(classText);
    j["zoom_meetings"].push_back(Json::parse(zoomText));
    j["bbb_meetings"].push_back(Json::parse(bbbText));
    j["jitsi_meetings"].push_back(Json::parse(jitsiText));
    return j;
}

} // namespace

class TestLiveClass : public QObject {
    Q_OBJECT

private slots:
    void decodesAClass()
    {
        const Decoded<ClassData> c = ClassData::fromJson(classWithMeetings());
        QVERIFY2(c.ok(), qPrintable(c ? QString() : c.error().toString()));
        QCOMPARE(c->host, u"Zoom"_s);
        // The title stays a JSON object with one entry per language. Looking it up with at()
        // throws if the key was lost, instead of adding a null.
        QCOMPARE(c->title->at("ar").get<std::string>(), "الجبر");
        QCOMPARE(c->startDate->date(), QDate(2024, 3, 5));
        // A date without a time or zone is taken as local midnight, so it must not be marked as
        // UTC.
        QVERIFY(!c->startDate->isUtc());
        QVERIFY(!c->updatedAt);

        const ZoomMeeting &zoom = c->zoomMeetings->at(0);
        QCOMPARE(zoom.meetingId, u"8541234567"_s);
        QCOMPARE(zoom.password, u"pw1"_s);
        // The meeting runs from 10:00 to 11:00, so the two instants lie 3600 seconds apart.
        QCOMPARE(zoom.endTime->toMSecsSinceEpoch() - zoom.startTime->toMSecsSinceEpoch(), 3600 * 1000);
        QCOMPARE(zoom.meetingDuration, u"60"_s);

        const BbbMeeting &bbb = c->bbbMeetings->at(0);
        // The two nearly equal keys land in separate fields: a from join_via_html5 and b from
        // join_via_html_5.
        QCOMPARE(bbb.joinViaHtml5, Json("a"));
        QCOMPARE(bbb.joinViaHtml5Alt, Json("b"));
        QCOMPARE(bbb.datetime, u"1709717400"_s);
        QVERIFY(!bbb.description);

        const JitsiMeeting &jitsi = c->jitsiMeetings->at(0);
        QCOMPARE(jitsi.id, 7);
        QCOMPARE(jitsi.duration, 45);
        QCOMPARE(jitsi.topic, u"Week 3"_s);
    }

    // Decoding then encoding gives back the same text: every key, its order and its conversion.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("zoom meeting, 30 keys") << u"ZoomMeeting"_s << QByteArray(zoomText);
        QTest::newRow("bbb meeting, 44 keys, both html5 keys") << u"BbbMeeting"_s << QByteArray(bbbText);
        QTest::newRow("jitsi meeting, 13 keys") << u"JitsiMeeting"_s << QByteArray(jitsiText);
        // The joined document is dumped first, so this row hands over text like the others and
        // goes through the same decode.
        QTest::newRow("class with one meeting of each kind") << u"ClassData"_s << dumped(classWithMeetings());
    }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        const Decoded<Json> again = records.value(record)(text);
        QVERIFY2(again.ok(), qPrintable(again ? QString() : again.error().toString()));
        // The original is parsed and dumped again to drop the line breaks and spaces of the
        // constants; what remains to compare is key order and values.
        QCOMPARE(dumped(*again), dumped(Json::parse(text.toStdString())));
    }

    void failures_data()
    {
        // Each row gives a name, a JSON pointer, a replacement and the expected error path. Rows
        // for an absent key pass an empty replacement; the others pass JSON text, so a text value
        // carries its own quotes.
        failureColumns();
        failureRow("no start_date", "/start_date", "", "start_date");
        // Null counts as missing for a required date, and both rows report the same path.
        failureRow("null start_date", "/start_date", "null", "start_date");
        failureRow("start_date not a date", "/start_date", R"("soon")", "start_date");
        // Well formed, but February has no day 30, so the date itself is checked and not just its
        // shape.
        failureRow("start_date impossible", "/start_date", R"("2024-02-30")", "start_date");
        failureRow("end_date a number", "/end_date", "20240630", "end_date");
        failureRow("title a text", "/title", R"("Algebra")", "title");
        failureRow("title a list", "/title", "[]", "title");
        failureRow("duration a number", "/duration", "90", "duration");
        failureRow("created_at not a date", "/created_at", R"("yesterday")", "created_at");
        // The path grows with the depth of the fault: the list alone when it is no list, an index
        // for a bad element, and a field name for a bad member inside one.
        failureRow("meeting list a text", "/zoom_meetings", R"("x")", "zoom_meetings");
        failureRow("meeting not an object", "/zoom_meetings/0", "1", "zoom_meetings[0]");
        failureRow("zoom without start_time", "/zoom_meetings/0/start_time", "",
                   "zoom_meetings[0].start_time");
        failureRow("zoom duration a number", "/zoom_meetings/0/meeting_duration", "60",
                   "zoom_meetings[0].meeting_duration");
        failureRow("zoom without updated_at", "/zoom_meetings/0/updated_at", "",
                   "zoom_meetings[0].updated_at");
        failureRow("jitsi id a text", "/jitsi_meetings/0/id", R"("7")", "jitsi_meetings[0].id");
        // A jitsi duration must be an integer, so even the whole number 45.0 is refused. The bbb
        // duration takes any JSON value, as the accepted rows show.
        failureRow("jitsi duration a real", "/jitsi_meetings/0/duration", "45.0",
                   "jitsi_meetings[0].duration");
        failureRow("jitsi datetime a number", "/jitsi_meetings/0/datetime", "1709812800",
                   "jitsi_meetings[0].datetime");
        // The class itself may go without created_at, but the meetings in it may not.
        failureRow("jitsi without created_at", "/jitsi_meetings/0/created_at", "",
                   "jitsi_meetings[0].created_at");
        failureRow("bbb datetime a number", "/bbb_meetings/0/datetime", "1709717400",
                   "bbb_meetings[0].datetime");
        failureRow("bbb topic a number", "/bbb_meetings/0/topic", "2", "bbb_meetings[0].topic");
        failureRow("bbb without created_at", "/bbb_meetings/0/created_at", "", "bbb_meetings[0].created_at");
    }
    void failures()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QString, path);
        const Decoded<ClassData> c = ClassData::fromJson(patched(classWithMeetings(), pointer, value));
        QVERIFY(!c.ok());
        // Only the path is compared. One fault deep inside a meeting fails the whole class, and
        // the path is what tells where it was.
        QCOMPARE(c.error().path, path);
    }

    // Accepted values, seen through what the encoder writes back.
    void accepted_data()
    {
        valueColumns();
        // After the name, the pointer and the replacement come the pointer to read in the encoded
        // result and the JSON text expected there. A missing created_at is still written, as null.
        valueRow("no created_at", "/created_at", "", "/created_at", "null");
        // The time of day is accepted on input, but a class date is written as the date alone.
        valueRow("end_date with a time of day", "/end_date", R"("2024-06-30T18:00:00")", "/end_date",
                 R"("2024-06-30")");
        // East of UTC this instant may already fall on 1 July; the day written must not depend on
        // the machine's zone.
        valueRow("end_date late in UTC keeps the UTC day", "/end_date", R"("2024-06-30T23:30:00Z")",
                 "/end_date", R"("2024-06-30")");
        // 01:00 on 1 July at two hours ahead is 23:00 on 30 June in UTC, so the written day is one
        // earlier than the day in the input.
        valueRow("offset folded into UTC first", "/end_date", R"("2024-07-01T01:00:00+02:00")", "/end_date",
                 R"("2024-06-30")");
        valueRow("blank between date and time", "/start_date", R"("2024-03-05 10:00:00")", "/start_date",
                 R"("2024-03-05")");
        // Without padding the year would come out as 99, which is not a four-digit year and would
        // not parse again.
        valueRow("year padded to four digits", "/start_date", R"("0099-01-02")", "/start_date",
                 R"("0099-01-02")");
        valueRow("title object held as it came", "/title", R"({"x":[1,{"y":null}]})", "/title",
                 R"({"x":[1,{"y":null}]})");
        // A null list and a missing one both decode to an empty optional, and the encoder writes
        // [] for either, so the difference is not carried into the output.
        valueRow("null meeting list written as []", "/zoom_meetings", "null", "/zoom_meetings", "[]");
        valueRow("missing meeting list written as []", "/jitsi_meetings", "", "/jitsi_meetings", "[]");
        valueRow("bbb duration a real", "/bbb_meetings/0/duration", "45.5", "/bbb_meetings/0/duration",
                 "45.5");
        valueRow("bbb duration an object", "/bbb_meetings/0/duration", R"({"m":1})",
                 "/bbb_meetings/0/duration", R"({"m":1})");
        // 03:04:05 at one hour ahead becomes 02:04:05 UTC, and all six fraction digits are kept
        // because the microseconds are not zero.
        valueRow("meeting date-time with offset and microseconds", "/jitsi_meetings/0/created_at",
                 R"("2024-01-02T03:04:05.678901+01:00")", "/jitsi_meetings/0/created_at",
                 R"("2024-01-02T02:04:05.678901Z")");
    }
    void accepted()
    {
        QFETCH(QByteArray, pointer);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        const Decoded<ClassData> c = ClassData::fromJson(patched(classWithMeetings(), pointer, value));
        QVERIFY2(c.ok(), qPrintable(c ? QString() : c.error().toString()));
        // Looking up by pointer with at() throws when the path is absent, so a key that was not
        // written can't pass for one written as null.
        QCOMPARE(dumped(c->toJson().at(Json::json_pointer(written.toStdString()))), expected);
    }

    void meetingListsAbsentOrEmpty()
    {
        Json j = Json::parse(classText);
        // Covers the three states in one record: null and absent both leave the optional empty,
        // while [] gives a list that is present and has no elements.
        j["zoom_meetings"] = nullptr;
        j.erase("bbb_meetings");
        const Decoded<ClassData> c = ClassData::fromJson(j);
        QVERIFY(c.ok());
        QVERIFY(!c->zoomMeetings);
        QVERIFY(!c->bbbMeetings);
        QVERIFY(c->jitsiMeetings && c->jitsiMeetings->isEmpty());
    }

    // The schedule draws a row from an empty meeting when a class lists none.
    void emptyMeetingsEncodeAllNull()
    {
        // Default-constructed meetings must encode without any value being set, which needs each
        // field to have an empty state that is written as null.
        for (const Json &j : {ZoomMeeting().toJson(), BbbMeeting().toJson(), JitsiMeeting().toJson()}) {
            for (const auto &[key, value] : j.items())
                QVERIFY2(value.is_null(), key.c_str());
        }
        // The loop above would also pass on an object with no keys, so the sizes prove that every
        // key was written. They are the key counts named in the round-trip rows.
        QCOMPARE(ZoomMeeting().toJson().size(), 30u);
        QCOMPARE(BbbMeeting().toJson().size(), 44u);
        QCOMPARE(JitsiMeeting().toJson().size(), 13u);
    }
};

// The records need no window or display, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TestLiveClass)
#include "test_live_class.moc"
