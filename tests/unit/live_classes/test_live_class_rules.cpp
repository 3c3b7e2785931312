// The live-class rules that need no screen: the state of each provider's meetings against a fixed
// clock, the meeting pages' navigation and permission decisions, and the Jitsi meeting address.

#include "features/learning/controllers/jitsi_meeting_options.h"
#include "features/learning/controllers/live_class_rules.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using live_class::Device;
using live_class::Devices;
using live_class::Navigation;
using schedule::MeetingState;

// Builds small inputs in memory and checks the decisions made from them, with no page loaded and
// no real clock read. Meeting cases travel as JSON through CourseMain decoding and liveMeetingsOf,
// and the resulting times go to stateOf together with an explicit instant. Navigation, permission
// and address cases work on plain URLs and option values. A slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once per row, so column names and types must agree
// between the two. The metatype declarations let the enums and flags sit in those tables. Each
// test builds its own objects, so no order between tests is needed.
Q_DECLARE_METATYPE(Navigation)
Q_DECLARE_METATYPE(MeetingState)
Q_DECLARE_METATYPE(Devices)

namespace {

// 2024-03-06 09:30:00 UTC.
constexpr qint64 startSeconds = 1709717400;

DateTime at(qint64 msecs)
{
    return DateTime::fromMSecsSinceEpoch(msecs);
}

// Wraps the meetings in the smallest course that decodes, so the tests go through the real
// decoding instead of filling in structs by hand. The caller passes a JSON array, even for one
// meeting.
CourseMain classOf(const QString &host, Json meetings)
{
    // The class dates fall five days before startSeconds, so a Live or Upcoming result has to come
    // from the meeting's own times and not from these.
    const Json date = "2024-03-01";
    Json data{{"start_date", date}, {"end_date", date}, {"host", host.toStdString()}};
    // The list key depends on an exact match of the host. Any other text, such as "BBB" or
    // lower-case "zoom", puts the meetings under bbb_meetings.
    const char *list = host == u"Zoom"_s    ? "zoom_meetings"
                       : host == u"Jitsi"_s ? "jitsi_meetings"
                                            : "bbb_meetings";
    data[list] = std::move(meetings);
    Json course{{"id", 1}, {"title", "A class"}, {"class", data}};
    auto decoded = CourseMain::fromJson(course, json::Path());
    // A course that fails to decode aborts the whole run with the decoder's message. Carrying on
    // would only produce misleading failures in the checks that follow.
    if (!decoded)
        qFatal("%s", qPrintable(decoded.error().toString()));
    return std::move(decoded).value();
}

Json stamps()
{
    return {{"created_at", "2024-03-01T00:00:00Z"}, {"updated_at", "2024-03-01T00:00:00Z"}};
}

// This shape carries both a start and an end as text, plus the minutes as a string. Nothing here
// ties the three together, so the caller keeps them consistent: the 45-minute rows pass an end of
// s + 2,700,000 ms along with "45".
Json zoomMeeting(qint64 startMs, qint64 endMs, const char *minutes)
{
    Json m = stamps();
    m["meeting_id"] = "123";
    m["password"] = "pw";
    // Converting to UTC before making text keeps the fixture the same whatever the machine's time
    // zone is.
    m["start_time"] = at(startMs).toUtc().toIso8601String().toStdString();
    m["end_time"] = at(endMs).toUtc().toIso8601String().toStdString();
    m["meeting_duration"] = minutes;
    return m;
}

// The shape shared by Jitsi and BBB: one start, written as a string of Unix seconds, and a length
// in minutes instead of an end. With nullopt the duration key is left out altogether, not set to
// null or zero.
Json unixMeeting(const char *id, std::optional<Json> duration)
{
    Json m = stamps();
    m["meeting_id"] = id;
    m["topic"] = "Topic";
    m["datetime"] = std::to_string(startSeconds);
    if (duration)
        m["duration"] = *duration;
    return m;
}

} // namespace

class TestLiveClassRules : public QObject {
    Q_OBJECT

private slots:
    void stateAtTheEdges_data();
    void stateAtTheEdges();
    void meetingsCarryWhatAJoinNeeds();
    void navigation_data();
    void navigation();
    void permissions_data();
    void permissions();
    void jitsiOptionsInTheAddress_data();
    void jitsiOptionsInTheAddress();
    void jitsiAddressRefusals();
    void describedOptionsLeaveTheStudentOut();
};

void TestLiveClassRules::stateAtTheEdges_data()
{
    // Values in a row are streamed in the order of these addColumn calls, and each must have its
    // column's exact type.
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("meeting"); // JSON
    QTest::addColumn<qint64>("nowOffsetMs"); // from the start
    QTest::addColumn<MeetingState>("state");
    QTest::addColumn<QString>("duration");

    // Offsets and stateOf work in milliseconds while the Unix fixtures store seconds, hence the
    // factor of 1000.
    const qint64 s = startSeconds * 1000;
    const QByteArray zoom = QByteArray::fromStdString(zoomMeeting(s, s + 45 * 60000, "45").dump());
    const QByteArray jitsi = QByteArray::fromStdString(unixMeeting("room", Json(30)).dump());
    const QByteArray jitsiNoDuration = QByteArray::fromStdString(unixMeeting("room", std::nullopt).dump());
    const QByteArray bbb = QByteArray::fromStdString(unixMeeting("bbb", Json(90)).dump());
    const qint64 minute = 60000;

    // The rows pin both edges as exclusive: a meeting is Live only strictly between start and end.
    // For 45 minutes, offsets 1 to 2,699,999 ms are Live, while 0 and 2,700,000 are Ended. A
    // missing duration acts as zero length, so the state goes from Upcoming straight to Ended. The
    // text is hours and minutes, so 90 gives 01:30, and the Zoom rows expect no "Hr(s)" suffix.
    const struct {
        const char *name;
        const char *host;
        QByteArray meeting;
        qint64 offset;
        MeetingState state;
        const char *duration;
    } rows[] = {
        {"zoom before", "Zoom", zoom, -1, MeetingState::Upcoming, "00:45"},
        {"zoom at start", "Zoom", zoom, 0, MeetingState::Ended, "00:45"},
        {"zoom just after start", "Zoom", zoom, 1, MeetingState::Live, "00:45"},
        {"zoom just before end", "Zoom", zoom, 45 * minute - 1, MeetingState::Live, "00:45"},
        {"zoom at end", "Zoom", zoom, 45 * minute, MeetingState::Ended, "00:45"},
        {"zoom after", "Zoom", zoom, 45 * minute + 1, MeetingState::Ended, "00:45"},
        {"jitsi before", "Jitsi", jitsi, -1, MeetingState::Upcoming, "00:30 Hr(s)"},
        {"jitsi inside", "Jitsi", jitsi, 10 * minute, MeetingState::Live, "00:30 Hr(s)"},
        {"jitsi at end", "Jitsi", jitsi, 30 * minute, MeetingState::Ended, "00:30 Hr(s)"},
        {"jitsi without duration, before", "Jitsi", jitsiNoDuration, -1, MeetingState::Upcoming,
         "00:00 Hr(s)"},
        {"jitsi without duration, at start", "Jitsi", jitsiNoDuration, 0, MeetingState::Ended, "00:00 Hr(s)"},
        {"jitsi without duration, after", "Jitsi", jitsiNoDuration, 1, MeetingState::Ended, "00:00 Hr(s)"},
        {"bbb at start", "BBB", bbb, 0, MeetingState::Ended, "01:30 Hr(s)"},
        {"bbb just after start", "BBB", bbb, 1, MeetingState::Live, "01:30 Hr(s)"},
        {"bbb just before 90 minutes", "BBB", bbb, 90 * minute - 1, MeetingState::Live, "01:30 Hr(s)"},
        {"bbb at 90 minutes", "BBB", bbb, 90 * minute, MeetingState::Ended, "01:30 Hr(s)"},
        {"bbb a day before", "BBB", bbb, -24 * 60 * minute, MeetingState::Upcoming, "01:30 Hr(s)"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.host) << row.meeting << row.offset << row.state
                                << QString::fromLatin1(row.duration);
}

void TestLiveClassRules::stateAtTheEdges()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, meeting);
    QFETCH(qint64, nowOffsetMs);
    QFETCH(MeetingState, state);
    QFETCH(QString, duration);

    const QList<live_class::LiveMeeting> meetings =
        live_class::liveMeetingsOf(classOf(host, Json::array({Json::parse(meeting.toStdString())})));
    // Checked before first() is used, because first() on an empty list is not allowed.
    QCOMPARE(meetings.size(), 1);
    QCOMPARE(schedule::stateOf(meetings.first().times, at(startSeconds * 1000 + nowOffsetMs)), state);
    QCOMPARE(meetings.first().times.durationText, duration);
}

void TestLiveClassRules::meetingsCarryWhatAJoinNeeds()
{
    const qint64 s = startSeconds * 1000;
    // Both meetings have the same id, so a size of 2 also shows that entries with equal ids are
    // not merged.
    const QList<live_class::LiveMeeting> zoom = live_class::liveMeetingsOf(
        classOf(u"Zoom"_s, Json::array({zoomMeeting(s, s + 1, "1"), zoomMeeting(s, s + 2, "2")})));
    QCOMPARE(zoom.size(), 2);
    QCOMPARE(zoom.at(1).provider, live_class::Provider::Zoom);
    QCOMPARE(zoom.at(1).meetingId, u"123"_s);
    QCOMPARE(zoom.at(1).password, u"pw"_s);

    const QList<live_class::LiveMeeting> jitsi =
        live_class::liveMeetingsOf(classOf(u"Jitsi"_s, Json::array({unixMeeting("room-1", Json(5))})));
    QCOMPARE(jitsi.first().provider, live_class::Provider::Jitsi);
    QCOMPARE(jitsi.first().meetingId, u"room-1"_s);
    QCOMPARE(jitsi.first().topic, u"Topic"_s);

    // The provider is matched exactly; no class part lists nothing.
    QVERIFY(
        live_class::liveMeetingsOf(classOf(u"zoom"_s, Json::array({zoomMeeting(s, s + 1, "1")}))).isEmpty());
    QVERIFY(live_class::liveMeetingsOf(CourseMain()).isEmpty());
}

// The decision follows the scheme: web, data and about:blank pages load, a short list of outside
// schemes is put to the system handler, and the others here are refused. QUrl lower-cases a scheme
// when parsing, which is why the upper-case row gets the same answer as the lower-case one.
void TestLiveClassRules::navigation_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Navigation>("decision");

    QTest::newRow("https page") << u"https://meet.example/room"_s << Navigation::Allow;
    QTest::newRow("http page") << u"http://127.0.0.1:8080/wc/1/join"_s << Navigation::Allow;
    QTest::newRow("data") << u"data:text/html,<p>x</p>"_s << Navigation::Allow;
    QTest::newRow("about:blank") << u"about:blank"_s << Navigation::Allow;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << Navigation::Refuse;
    QTest::newRow("script address") << u"javascript:alert(1)"_s << Navigation::Refuse;
    QTest::newRow("Zoom application") << u"zoomus://zoom.us/join?confno=1"_s << Navigation::AskSystemHandler;
    QTest::newRow("Zoom meeting scheme")
        << u"zoommtg://zoom.us/join?confno=1"_s << Navigation::AskSystemHandler;
    QTest::newRow("upper-case scheme") << u"ZOOMUS://zoom.us/join"_s << Navigation::AskSystemHandler;
    QTest::newRow("mail") << u"mailto:teacher@example.test"_s << Navigation::AskSystemHandler;
    QTest::newRow("phone") << u"tel:+213555000"_s << Navigation::AskSystemHandler;
    QTest::newRow("another application") << u"ms-settings:privacy"_s << Navigation::Refuse;
    QTest::newRow("shell scheme") << u"ssh://host"_s << Navigation::Refuse;
}

void TestLiveClassRules::navigation()
{
    QFETCH(QString, target);
    QFETCH(Navigation, decision);
    QCOMPARE(live_class::navigationFor(QUrl(target)), decision);
}

void TestLiveClassRules::permissions_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<Devices>("resources");
    QTest::addColumn<bool>("granted");

    // A single Device is wrapped in Devices(...) below to match the column's type, and the
    // combined value in a later row needs its parentheses because << binds tighter than |. One
    // unsupported resource refuses the whole request, as the camera row with Other shows. Scheme,
    // host and port all count, so port 444 or plain http is a different origin, while a trailing
    // slash makes no difference.
    const Devices media = Device::Camera | Device::Microphone;
    QTest::newRow("camera and microphone of the meeting") << u"https://meet.example"_s << media << true;
    QTest::newRow("screen capture of the meeting")
        << u"https://meet.example/"_s << Devices(Device::ScreenCapture) << true;
    QTest::newRow("the origin the first load ended on")
        << u"https://join.example:8443"_s << Devices(Device::Camera) << true;
    QTest::newRow("another origin") << u"https://ads.example"_s << media << false;
    QTest::newRow("same host, other port") << u"https://meet.example:444"_s << media << false;
    QTest::newRow("same host, plain http") << u"http://meet.example"_s << media << false;
    QTest::newRow("notifications of the meeting")
        << u"https://meet.example"_s << Devices(Device::Other) << false;
    QTest::newRow("camera with something else")
        << u"https://meet.example"_s << (Device::Camera | Device::Other) << false;
    QTest::newRow("no origin") << QString() << media << false;
}

void TestLiveClassRules::permissions()
{
    QFETCH(QString, origin);
    QFETCH(Devices, resources);
    QFETCH(bool, granted);

    // The order of these calls matters. The starting address and the one reached during the first
    // load both count as the meeting's origins, and firstLoadFinished closes the set. The "another
    // origin" row depends on that closing, since its origin is reported right afterwards.
    live_class::MeetingOrigins origins(QUrl(u"https://meet.example/room?x=1"_s));
    origins.firstLoadReached(QUrl(u"https://join.example:8443/room"_s));
    origins.firstLoadFinished();
    // Where the page goes after its first load is not trusted.
    origins.firstLoadReached(QUrl(u"https://ads.example/"_s));
    QCOMPARE(live_class::grants(QUrl(origin), resources, origins), granted);
}

void TestLiveClassRules::jitsiOptionsInTheAddress_data()
{
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<bool>("audioMuted");
    QTest::addColumn<bool>("videoMuted");
    // Three bits cover all eight combinations. For bits = 5 (binary 101) the row is audio only on,
    // audio muted off, video muted on. The shifts make the row name print 0 or 1, where bits & 4
    // alone would print 4.
    for (int bits = 0; bits < 8; ++bits)
        QTest::addRow("audio only %d, audio muted %d, video muted %d", bits & 1, (bits >> 1) & 1,
                      (bits >> 2) & 1)
            << bool(bits & 1) << bool(bits & 2) << bool(bits & 4);
}

void TestLiveClassRules::jitsiOptionsInTheAddress()
{
    QFETCH(bool, audioOnly);
    QFETCH(bool, audioMuted);
    QFETCH(bool, videoMuted);

    JitsiMeetingOptions options;
    // The room holds characters that would change the address if left raw: the slash would split
    // the path and # would start the fragment. The space and é, which becomes the two UTF-8 bytes
    // C3 A9, check ordinary escaping.
    options.room = u"Class 2/1 é#x"_s;
    options.subject = u"Charts & \"colour\""_s;
    options.userDisplayName = u"Sara Haddad"_s;
    options.userEmail = u"sara+live@example.test"_s;
    options.audioOnly = audioOnly;
    options.audioMuted = audioMuted;
    options.videoMuted = videoMuted;
    options.featureFlags.insert(u"welcomepage.enabled"_s, false);

    const QUrl address = jitsi::meetingAddress(options, u"https://meet.example/"_s);
    QVERIFY(address.isValid());
    QCOMPARE(address.scheme(), u"https"_s);
    QCOMPARE(address.host(), u"meet.example"_s);
    // The room is one path segment, whatever it holds.
    QCOMPARE(address.path(QUrl::FullyEncoded), u"/Class%202%2F1%20%C3%A9%23x"_s);
    QVERIFY(!address.hasQuery());

    // The options sit in the fragment, written like a query. It is split while still encoded and
    // each value is decoded afterwards; decoding first would let the & in the subject cut that
    // value in two.
    QUrlQuery fragment(address.fragment(QUrl::FullyEncoded));
    const auto value = [&fragment](const QString &key) {
        return fragment.queryItemValue(key, QUrl::FullyDecoded);
    };
    const auto flag = [](bool on) { return on ? u"true"_s : u"false"_s; };
    QCOMPARE(value(u"config.startAudioOnly"_s), flag(audioOnly));
    QCOMPARE(value(u"config.startWithAudioMuted"_s), flag(audioMuted));
    QCOMPARE(value(u"config.startWithVideoMuted"_s), flag(videoMuted));
    QCOMPARE(value(u"config.enableWelcomePage"_s), u"false"_s);
    // Text values are written as JSON strings, with outer quotes and escaped inner ones, while the
    // flags above are bare true or false.
    QCOMPARE(value(u"config.subject"_s), u"\"Charts & \\\"colour\\\"\""_s);
    QCOMPARE(value(u"userInfo.displayName"_s), u"\"Sara Haddad\""_s);
    QCOMPARE(value(u"userInfo.email"_s), u"\"sara+live@example.test\""_s);
    // Every value is encoded: nothing in them can start another option.
    QCOMPARE(fragment.queryItems().size(), 7);
}

void TestLiveClassRules::jitsiAddressRefusals()
{
    JitsiMeetingOptions options;
    QVERIFY(!jitsi::meetingAddress(options, u"https://meet.example"_s).isValid()); // no room
    // From here on the room is set, so the next two refusals can only come from the server
    // address: first a scheme that is not a web one, then an empty one.
    options.room = u"room"_s;
    QVERIFY(!jitsi::meetingAddress(options, u"file:///tmp"_s).isValid());
    QVERIFY(!jitsi::meetingAddress(options, QString()).isValid());
    // A server given with the options wins over the setting.
    options.serverURL = u"http://127.0.0.1:9/jitsi"_s;
    // The server's own path is kept and the room is added after it, giving /jitsi/room. The
    // fragment is removed because it carries options that do not matter here.
    QCOMPARE(jitsi::meetingAddress(options, u"https://meet.example"_s).adjusted(QUrl::RemoveFragment),
             QUrl(u"http://127.0.0.1:9/jitsi/room"_s));
    // A server of only spaces counts as not given, so the setting is used again.
    options.serverURL = u"   "_s;
    QCOMPARE(jitsi::meetingAddress(options, u"https://meet.example"_s).host(), u"meet.example"_s);
}

void TestLiveClassRules::describedOptionsLeaveTheStudentOut()
{
    JitsiMeetingOptions options;
    options.room = u"room-7"_s;
    options.userDisplayName = u"Sara Haddad"_s;
    options.userEmail = u"student@marvessa.test"_s;
    const QString text = options.describe();
    // Checking that the room is present keeps the two absence checks meaningful, since an empty
    // description would pass them too. Those look for just a part of the name and of the email, so
    // a shortened form would fail as well.
    QVERIFY(text.contains(u"room-7"_s));
    QVERIFY(!text.contains(u"Sara"_s));
    QVERIFY(!text.contains(u"student@"_s));
}

// Runs the tests with a core application only, so no display is needed. The moc include must
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLiveClassRules)
#include "test_live_class_rules.moc"
