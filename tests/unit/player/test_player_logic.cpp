// The player's pure decisions and the reading of yt-dlp's answers, as tables.

#include "features/learning/platform/stream_lookup.h"
#include "features/learning/platform/yt_dlp_stream_lookup.h"
#include "features/learning/views/player/player_logic.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Height, container and tag all go into the address, so two streams of equal height still compare
// as different. The width is 16:9 in whole numbers: 360 * 16 / 9 = 640.
VideoOnlyStream video(int height, const QString &container = u"mp4"_s, const QString &tag = {})
{
    return {QUrl(u"https://media.example/%1-%2%3"_s.arg(height).arg(container, tag)),
            u"video/%1; codecs=\"avc1\""_s.arg(container), height * 16 / 9, height};
}

// Bitrates are in bits per second. A stream of another track gets a different address as well as
// the cleared flag.
AudioOnlyStream audio(qint64 bitrate, bool defaultTrack = true)
{
    return {QUrl(u"https://media.example/audio-%1%2"_s.arg(bitrate).arg(defaultTrack ? "" : "-dub")), bitrate,
            defaultTrack};
}

} // namespace

// Both types are columns of audioForHeight_data(), and Qt Test handles column values through their
// meta-type.
Q_DECLARE_METATYPE(QList<AudioOnlyStream>)
Q_DECLARE_METATYPE(std::optional<AudioOnlyStream>)

class TestPlayerLogic : public QObject {
    Q_OBJECT

private slots:
    void videoIdFromAddress_data();
    void videoIdFromAddress();
    void startingQuality_data();
    void startingQuality();
    void audioForHeight_data();
    void audioForHeight();
    void qualitiesAreMp4OncePerHeight();
    void speedTexts();
    void watermarkStaysInsideThePicture();
    void markIsKeptInsideAShrunkPicture_data();
    void markIsKeptInsideAShrunkPicture();
    void lookupArgumentsEndOptionsBeforeTheId();
    void manifestFromYtDlpAnswer();
    void manifestThatCannotBeRead_data();
    void manifestThatCannotBeRead();
    void errorsFromYtDlpOutput_data();
    void errorsFromYtDlpOutput();
};

void TestPlayerLogic::videoIdFromAddress_data()
{
    QTest::addColumn<QString>("address");
    // An empty id stands for "no id found"; the test reads a missing result as an empty string.
    QTest::addColumn<QString>("id");
    QTest::newRow("bare id") << u"dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("bare id with blanks") << u"  dQw4w9WgXcQ \n"_s << u"dQw4w9WgXcQ"_s;
    // A leading dash is a legal part of an id and must survive.
    // lookupArgumentsEndOptionsBeforeTheId() covers what this means for the command line.
    QTest::newRow("id starting with -") << u"-wNyEUrxzFU"_s << u"-wNyEUrxzFU"_s;
    QTest::newRow("watch") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, v not first") << u"https://youtube.com/watch?feature=share&v=dQw4w9WgXcQ"_s
                                        << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, mobile, no scheme") << u"m.youtube.com/watch?v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("short link") << u"https://youtu.be/dQw4w9WgXcQ?si=abc"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("embed") << u"https://www.youtube.com/embed/dQw4w9WgXcQ?start=3"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("embed, no-cookie host") << u"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ"_s
                                           << u"dQw4w9WgXcQ"_s;
    QTest::newRow("shorts") << u"https://youtube.com/shorts/dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("garbage") << u"not a video at all"_s << QString();
    // An id has exactly eleven characters: this row has ten, the next twelve, and neither may be
    // padded or cut.
    QTest::newRow("id too short") << u"dQw4w9WgXc"_s << QString();
    QTest::newRow("id too long") << u"dQw4w9WgXcQQ"_s << QString();
    QTest::newRow("id with a blank inside") << u"dQw4w9 gXcQ"_s << QString();
    // This text would reach a command line if it passed as an id, so it must be refused here
    // already.
    QTest::newRow("option-like text") << u"--exec=rm -rf ~"_s << QString();
    QTest::newRow("other host") << u"https://example.com/watch?v=dQw4w9WgXcQ"_s << QString();
    // The host merely begins with youtube.com, so comparing the start of the name is not enough.
    QTest::newRow("look-alike host") << u"https://youtube.com.example.org/watch?v=dQw4w9WgXcQ"_s << QString();
    QTest::newRow("watch without v") << u"https://www.youtube.com/watch?list=PL123"_s << QString();
    // The value of v is judged as a whole. Taking its first eleven characters would give a valid
    // id and hide the rest.
    QTest::newRow("watch, bad v") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ;ls"_s << QString();
    QTest::newRow("file scheme") << u"file:///etc/passwd"_s << QString();
}

void TestPlayerLogic::videoIdFromAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, id);
    QCOMPARE(stream_lookup::videoIdFrom(address).value_or(QString()), id);
}

void TestPlayerLogic::startingQuality_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    // The rows fit a whole-number division of the count by 4: 3 gives 0, 4 and 7 give 1, 8 gives
    // 2. An empty list has no index, which the test shows as -1.
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("4") << 4 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("8") << 8 << 2;
}

void TestPlayerLogic::startingQuality()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QCOMPARE(player_logic::startingQualityIndex(count).value_or(-1), index);
}

void TestPlayerLogic::audioForHeight_data()
{
    QTest::addColumn<QList<AudioOnlyStream>>("streams");
    QTest::addColumn<int>("height");
    QTest::addColumn<std::optional<AudioOnlyStream>>("expected");
    // Deliberately unsorted, because inside a band the first stream in list order wins, not the
    // lowest or the highest.
    const QList<AudioOnlyStream> usual{audio(160000), audio(48000), audio(129000), audio(70000), audio(320000)};
    // Up to a height of 360 the band ends at 128000. 160000 is passed over and 48000 is the first
    // that fits, although 70000 lies in the band too.
    QTest::newRow("360: first of at most 128k") << usual << 360 << std::optional(audio(48000));
    // One line more than 360 moves to the middle band, which holds for heights up to 720. 160000
    // comes before 129000 in the list and is taken.
    QTest::newRow("361: first of 128001-256000") << usual << 361 << std::optional(audio(160000));
    QTest::newRow("720: first of 128001-256000") << usual << 720 << std::optional(audio(160000));
    // Above 720 lines the bands no longer count, and the highest bitrate wins wherever it stands.
    QTest::newRow("721: highest bitrate") << usual << 721 << std::optional(audio(320000));
    // The two bitrates lie just outside the middle band, one on each side. With nothing in the
    // band the choice falls back to the middle of the list, index 2 / 2 = 1, which is 256001.
    QTest::newRow("128000 is in the low band, not the middle")
        << QList{audio(128000), audio(256001)} << 480 << std::optional(audio(256001));
    const QList<AudioOnlyStream> loud{audio(160000), audio(300000), audio(129000)};
    // No stream is at or below 128000, so the low band falls back to the first entry, not to the
    // lowest bitrate, 129000.
    QTest::newRow("360, none in the band: the first") << loud << 360 << std::optional(audio(160000));
    const QList<AudioOnlyStream> quiet{audio(48000), audio(64000), audio(96000), audio(128000)};
    // Four streams and none above 128000: the middle is index 4 / 2 = 2, which is 96000.
    QTest::newRow("480, none in the band: the middle") << quiet << 480 << std::optional(audio(96000));
    // 500000 would win on bitrate but belongs to another track, so the best stream of the default
    // track is chosen.
    QTest::newRow("1080 passes over another track")
        << QList{audio(500000, false), audio(160000), audio(256000)} << 1080 << std::optional(audio(256000));
    // For a tall picture there is no falling back to another track: the result is no audio stream
    // at all.
    QTest::newRow("1080, only other tracks: none")
        << QList{audio(500000, false)} << 1080 << std::optional<AudioOnlyStream>();
    QTest::newRow("no audio") << QList<AudioOnlyStream>() << 360 << std::optional<AudioOnlyStream>();
    // A bitrate the lookup does not give lies in no band.
    const QList<AudioOnlyStream> unknownFirst{audio(0), audio(48000), audio(160000)};
    // Zero stands for unknown. Read as a number it would be below 128000 and win the low band from
    // first place.
    QTest::newRow("360 passes over an unknown bitrate") << unknownFirst << 360 << std::optional(audio(48000));
    QTest::newRow("480 passes over an unknown bitrate") << unknownFirst << 480 << std::optional(audio(160000));
    QTest::newRow("1080 ranks an unknown bitrate last") << unknownFirst << 1080 << std::optional(audio(160000));
    // With no known bitrate no band can match, and the low band's fallback gives the first entry.
    QTest::newRow("360, only unknown: the first")
        << QList{audio(0), audio(0, false)} << 360 << std::optional(audio(0));
}

void TestPlayerLogic::audioForHeight()
{
    QFETCH(QList<AudioOnlyStream>, streams);
    QFETCH(int, height);
    QFETCH(std::optional<AudioOnlyStream>, expected);
    QCOMPARE(player_logic::closestAudioStream(streams, video(height)), expected);
    // Without a chosen video there is no height to go by, so no audio is chosen, whatever the list
    // holds.
    QVERIFY(!player_logic::closestAudioStream(streams, std::nullopt));
}

void TestPlayerLogic::qualitiesAreMp4OncePerHeight()
{
    QList<VideoOnlyStream> qualities;
    const QList<VideoOnlyStream> first{video(144), video(240, u"webm"_s), video(360), video(360, u"mp4"_s, u"-60fps"_s),
                                       video(1080, u"webm"_s), video(720)};
    // The result is the number of streams added. 144, 360 and 720 get in, the two WebM streams do
    // not, and the second stream of 360 lines is dropped in favour of the first.
    QCOMPARE(player_logic::assignVideoQualities(qualities, first), 3);
    QCOMPARE(qualities, (QList{video(144), video(360), video(720)}));

    // A repeated lookup only adds heights not yet offered, and never empties the list.
    QCOMPARE(player_logic::assignVideoQualities(qualities, {video(720, u"mp4"_s, u"-b"_s), video(480)}), 1);
    // The 720 already offered keeps its place and its address. 480 goes to the end because the
    // list is not sorted again, so the index of a quality chosen earlier stays valid.
    QCOMPARE(qualities, (QList{video(144), video(360), video(720), video(480)}));
    QCOMPARE(player_logic::assignVideoQualities(qualities, {}), 0);
    QCOMPARE(qualities.size(), 4);
}

void TestPlayerLogic::speedTexts()
{
    QStringList texts;
    for (const double speed : player_logic::speeds)
        texts << player_logic::speedText(speed);
    // Whole speeds keep one decimal ("x1.0", "x2.0"), and a second decimal appears only where it
    // is needed ("x0.75").
    QCOMPARE(texts, (QStringList{u"x0.5"_s, u"x0.75"_s, u"x1.0"_s, u"x1.25"_s, u"x1.5"_s, u"x2.0"_s}));
    // A speed outside the offered list is formatted by the same rule.
    QCOMPARE(player_logic::speedText(3), u"x3.0"_s);
}

void TestPlayerLogic::watermarkStaysInsideThePicture()
{
    const QSizeF mark(220, 28);
    const QRectF picture(0, 69, 900, 506);
    // The two fractions spread the mark over the space it leaves free. Zero puts it at the
    // picture's own corner, here 69 down, not at the corner of the page.
    QCOMPARE(player_logic::watermarkOffset(picture, mark, 0, 0), QPointF(0, 69));
    // Half of the free space: x = 0.5 * (900 - 220) = 340 and y = 69 + 0.5 * (506 - 28) = 308.
    QCOMPARE(player_logic::watermarkOffset(picture, mark, 0.5, 0.5), QPointF(340, 308));
    // Before the page has a size, a 300 x 300 picture at the origin.
    QCOMPARE(player_logic::watermarkOffset(QRectF(), mark, 0.5, 0.5), QPointF(40, 136));
    // A mark larger than the picture starts at its corner rather than before it.
    QCOMPARE(player_logic::watermarkOffset(QRectF(10, 20, 100, 20), mark, 0.9, 0.9), QPointF(10, 20));

    // A fixed seed makes the sequence the same in every run, so a failure can be repeated.
    QRandomGenerator seeded(20261217);
    // The last room is just 10 wider and 2 higher than the mark, which leaves almost no space to
    // move; the empty one exercises the 300 x 300 fallback.
    for (const QRectF &room : {picture, QRectF(40, 0, 560, 315), QRectF(), QRectF(0, 0, 230, 30)}) {
        const QRectF effective = room.isEmpty() ? QRectF(0, 0, 300, 300) : room;
        for (int i = 0; i < 2000; ++i) {
            const QPointF at = player_logic::watermarkOffset(room, mark, seeded.generateDouble(), seeded.generateDouble());
            const QRectF placed(at, mark);
            // contains() accepts touching edges, so a mark that ends exactly at the border counts
            // as inside.
            QVERIFY2(effective.contains(placed),
                     qPrintable(u"%1,%2 in %3,%4 %5x%6"_s.arg(at.x()).arg(at.y()).arg(effective.x())
                                    .arg(effective.y()).arg(effective.width()).arg(effective.height())));
        }
    }
}

void TestPlayerLogic::markIsKeptInsideAShrunkPicture_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QPointF>("kept");
    const QRectF picture(0, 50, 400, 225);
    QTest::newRow("inside stays") << QPointF(100, 100) << picture << QPointF(100, 100);
    // The furthest allowed corner is x = 0 + 400 - 220 = 180 and y = 50 + 225 - 28 = 247, so both
    // coordinates are pulled back.
    QTest::newRow("past the right and bottom") << QPointF(390, 270) << picture << QPointF(180, 247);
    // Each axis is handled on its own: y is raised to the picture's top edge at 50 while x stays
    // at 10.
    QTest::newRow("above the picture") << QPointF(10, 0) << picture << QPointF(10, 50);
    // The mark is 220 wide and the picture 100, so no x fits. The left edge takes precedence and
    // the mark sticks out on the right; y = 60 fits and stays.
    QTest::newRow("picture narrower than the mark") << QPointF(50, 60) << QRectF(0, 50, 100, 225) << QPointF(0, 60);
}

void TestPlayerLogic::markIsKeptInsideAShrunkPicture()
{
    QFETCH(QPointF, offset);
    QFETCH(QRectF, picture);
    QFETCH(QPointF, kept);
    QCOMPARE(player_logic::keptInside(offset, picture, QSizeF(220, 28)), kept);
}

void TestPlayerLogic::lookupArgumentsEndOptionsBeforeTheId()
{
    // An id with a leading dash is the hard case, since a command line would normally take it for
    // an option.
    const QStringList arguments = YtDlpStreamLookup::arguments(u"-wNyEUrxzFU"_s);
    QCOMPARE(arguments.last(), u"-wNyEUrxzFU"_s);
    // "--" ends the options, so what follows is read as plain text. It has to stand directly
    // before the id, with nothing in between.
    QCOMPARE(arguments.at(arguments.size() - 2), u"--"_s);
    QCOMPARE(arguments.count(u"--"_s), 1);
    // Keeps yt-dlp's configuration files on the machine from changing what it does or prints.
    QVERIFY(arguments.contains(u"--ignore-config"_s));
    // Asks for the whole answer as one JSON document, the form that parseManifest() reads.
    QVERIFY(arguments.contains(u"--dump-single-json"_s));
}

void TestPlayerLogic::manifestFromYtDlpAnswer()
{
    // The shape yt-dlp prints, trimmed: storyboards, muxed and HLS formats, DRM, video-only and
    // audio-only streams of two tracks.
    const QByteArray answer = R"({"id":"dQw4w9WgXcQ","formats":[
        {"format_id":"sb0","ext":"mhtml","vcodec":"none","acodec":"none","url":"https://i.example/sb"},
        {"format_id":"139","ext":"m4a","vcodec":"none","acodec":"mp4a.40.5","abr":48.8,"url":"https://r.example/139","language":"en","language_preference":10},
        {"format_id":"140-1","ext":"m4a","vcodec":"none","acodec":"mp4a.40.2","abr":129.5,"url":"https://r.example/140-1","language":"es","language_preference":-1},
        {"format_id":"251","ext":"webm","vcodec":"none","acodec":"opus","tbr":135.2,"url":"https://r.example/251","language":"en","language_preference":10},
        {"format_id":"160","ext":"mp4","vcodec":"avc1.4d400c","acodec":"none","width":256,"height":144,"url":"https://r.example/160"},
        {"format_id":"278","ext":"webm","vcodec":"vp9","acodec":"none","width":256,"height":144,"url":"https://r.example/278"},
        {"format_id":"18","ext":"mp4","vcodec":"avc1.42001E","acodec":"mp4a.40.2","width":640,"height":360,"url":"https://r.example/18"},
        {"format_id":"134","ext":"mp4","vcodec":"avc1.4d401e","acodec":"none","width":640,"height":360,"url":"https://r.example/134","has_drm":true},
        {"format_id":"136","ext":"mp4","vcodec":"avc1.4d401f","acodec":"none","width":1280,"height":720,"url":"file:///etc/passwd"},
        {"format_id":"137","ext":"mp4","vcodec":"avc1.640028","acodec":"none","width":1920,"height":1080,"url":"https://r.example/137"}
    ]})";
    const StreamLookupResult result = YtDlpStreamLookup::parseManifest(answer);
    QVERIFY(std::holds_alternative<StreamManifest>(result));
    const StreamManifest &manifest = std::get<StreamManifest>(result);
    // Three of the seven formats with a picture are kept. Format 18 also carries sound, 134 is
    // under DRM and the address of 136 is not a web address. The storyboard has neither picture
    // nor sound codec and counts for neither list.
    QCOMPARE(manifest.videoOnly.size(), 3);
    QCOMPARE(manifest.videoOnly.at(0).url, QUrl(u"https://r.example/160"_s));
    // The media type is put together from the "ext" and "vcodec" members.
    QCOMPARE(manifest.videoOnly.at(0).mediaType, u"video/mp4; codecs=\"avc1.4d400c\""_s);
    QCOMPARE(manifest.videoOnly.at(0).height, 144);
    QCOMPARE(manifest.videoOnly.at(0).width, 256);
    // WebM streams stay in the manifest; it is assignVideoQualities() that later leaves them out
    // of the offered qualities.
    QCOMPARE(manifest.videoOnly.at(1).mediaType, u"video/webm; codecs=\"vp9\""_s);
    QCOMPARE(manifest.videoOnly.at(2).height, 1080);
    QCOMPARE(manifest.audioOnly.size(), 3);
    // yt-dlp gives kilobits per second and the stream holds bits: 48.8 becomes 48800.
    QCOMPARE(manifest.audioOnly.at(0).bitrate, 48800);
    QVERIFY(manifest.audioOnly.at(0).defaultTrack);
    // A preference of -1 means another track here because a different language is rated 10. In the
    // single-track answer below the same -1 belongs to the default track, so the value cannot be
    // judged alone.
    QVERIFY(!manifest.audioOnly.at(1).defaultTrack);
    // Format 251 has no "abr", so the total bitrate "tbr" is used: 135.2 becomes 135200.
    QCOMPARE(manifest.audioOnly.at(2).bitrate, 135200);

    // One track: yt-dlp marks nothing, and every stream is of the default track.
    const StreamLookupResult single = YtDlpStreamLookup::parseManifest(
        R"({"formats":[{"vcodec":"none","acodec":"opus","abr":160,"url":"https://r.example/a","language_preference":-1}]})");
    QVERIFY(std::get<StreamManifest>(single).audioOnly.first().defaultTrack);

    // Numbers no real stream has (found by fuzzing: converting them was undefined) count as unknown.
    const StreamLookupResult huge = YtDlpStreamLookup::parseManifest(R"({"formats":[
        {"vcodec":"vp9","acodec":"none","width":1.29e19,"height":720,"url":"https://r.example/w"},
        {"vcodec":"vp9","acodec":"none","width":1280,"height":-3e300,"url":"https://r.example/h"},
        {"vcodec":"none","acodec":"opus","abr":1.29e19,"url":"https://r.example/a"}]})");
    const StreamManifest &kept = std::get<StreamManifest>(huge);
    // The height decides whether a video stream can be kept. The first has a usable one and stays
    // with its width set to 0; the second has none and is dropped.
    QCOMPARE(kept.videoOnly.size(), 1);
    QCOMPARE(kept.videoOnly.first().width, 0);
    QCOMPARE(kept.videoOnly.first().height, 720);
    // An audio stream is kept without a usable bitrate. Its 0 is the unknown value that
    // audioForHeight_data() expects to be passed over by the bands.
    QCOMPARE(kept.audioOnly.first().bitrate, 0);
}

void TestPlayerLogic::manifestThatCannotBeRead_data()
{
    // The rows fail one step later each time: no bytes, no JSON, no object, no "formats" member,
    // and a "formats" member of the wrong type.
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << "ERROR: nope"_ba;
    QTest::newRow("a list") << "[]"_ba;
    QTest::newRow("no formats") << R"({"id":"x"})"_ba;
    QTest::newRow("formats not a list") << R"({"formats":{}})"_ba;
}

void TestPlayerLogic::manifestThatCannotBeRead()
{
    QFETCH(QByteArray, answer);
    const StreamLookupResult result = YtDlpStreamLookup::parseManifest(answer);
    QVERIFY(std::holds_alternative<StreamLookupError>(result));
    // All of these share one kind, so a caller need not tell a cut-off answer from one of an
    // unexpected shape.
    QCOMPARE(std::get<StreamLookupError>(result).kind, StreamLookupError::Kind::InvalidManifest);
}

void TestPlayerLogic::errorsFromYtDlpOutput_data()
{
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<bool>("unavailable");
    QTest::addColumn<QString>("text");
    // The warning before it is skipped, and the "ERROR: " mark and the line end are removed from
    // the text.
    QTest::newRow("unavailable") << "WARNING: slow\nERROR: [youtube] gone-video1: Video unavailable\n"_ba << true
                                 << u"[youtube] gone-video1: Video unavailable"_s;
    // Private and removed videos count as unavailable as well, although the word does not occur in
    // their messages.
    QTest::newRow("private") << "ERROR: [youtube] abcdefghijk: Private video. Sign in if you've been granted access\n"_ba
                             << true << u"[youtube] abcdefghijk: Private video. Sign in if you've been granted access"_s;
    QTest::newRow("removed") << "ERROR: [youtube] abcdefghijk: This video has been removed by the uploader\n"_ba
                             << true << u"[youtube] abcdefghijk: This video has been removed by the uploader"_s;
    // The line has the same form as those above, so the decision has to rest on the message. A
    // network failure says nothing about the video itself.
    QTest::newRow("network") << "ERROR: [youtube] abcdefghijk: Unable to download API page: timed out\n"_ba << false
                             << u"[youtube] abcdefghijk: Unable to download API page: timed out"_s;
    // This line lacks the "ERROR: " mark at its start, so it is passed on unchanged and counts as
    // a general failure.
    QTest::newRow("usage error") << "yt-dlp: error: no such option: --x\n"_ba << false
                                 << u"yt-dlp: error: no such option: --x"_s;
    // A program that fails silently still has to give a text that can be shown.
    QTest::newRow("nothing") << QByteArray() << false << u"the lookup program failed"_s;
}

void TestPlayerLogic::errorsFromYtDlpOutput()
{
    QFETCH(QByteArray, standardError);
    QFETCH(bool, unavailable);
    QFETCH(QString, text);
    const StreamLookupError error = YtDlpStreamLookup::errorFromOutput(standardError);
    QCOMPARE(error.kind == StreamLookupError::Kind::VideoUnavailable, unavailable);
    QCOMPARE(error.text, text);
    // The type name at the start of the printed form must agree with the kind, so that code which
    // sees just the text can tell an unavailable video from other failures.
    QCOMPARE(error.toString().startsWith(QLatin1String(StreamLookupError::unavailableTypeName)), unavailable);
}

// No widget or window is created here, so the tests run with a core application and need no
// display.
QTEST_GUILESS_MAIN(TestPlayerLogic)
#include "test_player_logic.moc"
