// The player page with a fake lookup, a fake media engine and a fake window manager: the start,
// quality and speed changes, the watermark, the keyboard, the bounded retry and the dispose.

#include "player_fakes.h"

#include "features/learning/platform/capture_guard.h"
#include "features/learning/views/player/settings_sheet.h"
#include "features/learning/views/player/yq_player.h"

#include "config/fonts.h"
#include "config/themes.h"
#include "core/diagnostics/debug_print.h"
#include "core/i18n/translations.h"
#include "support/fake_clock.h"
#include "ui/navigator.h"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;
using namespace player_fakes;
using namespace std::chrono_literals;

namespace {

// The container goes into both the address and the type, so streams of equal height still differ
// by it. The width is 16:9 in whole numbers: 240 gives 3840 / 9 = 426, 720 gives 1280.
VideoOnlyStream video(int height, const QString &container = u"mp4"_s)
{
    return {QUrl(u"https://media.example/video-%1.%2"_s.arg(height).arg(container)),
            u"video/%1; codecs=\"avc1\""_s.arg(container), height * 16 / 9, height};
}

// The bitrate is part of the address, so a test can tell from the opened address which track was
// taken.
AudioOnlyStream audio(qint64 bitrate)
{
    return {QUrl(u"https://media.example/audio-%1"_s.arg(bitrate)), bitrate, true};
}

// The webm stream sits second on purpose: the start takes index 1, which is 240 once only MP4 is
// left but would be 180 if the webm stream were still in the list.
StreamManifest manifest()
{
    return {{video(144), video(180, u"webm"_s), video(240), video(360), video(480), video(720)},
            {audio(48000), audio(160000), audio(256000)}};
}

// Looks below every top-level widget, so it finds a sheet wherever it is parented, and returns the
// first visible match or null. Hidden widgets of the same name are passed over. A top-level widget
// itself is not matched, since findChildren() returns descendants only.
template <class T> T *visible(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (T *widget : top->findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

} // namespace

// Runs the page against fakes that record what they are asked, with time moved by hand. A test
// opens a page, lets the fake lookup answer when it chooses, calls finishOpen() to complete an
// opening, advances the clock and then reads the event log of the fake engine. The window and the
// navigator are shared by all tests; the fakes, the theme and the UI locale are set again before
// each one, and cleanup() returns the navigator to its bottom page.
class TestYQPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTheQualityAtCountDivFourAndItsAudioLater();
    void qualityChangeReopensAtThePositionAndAttachesAudioLater();
    void speedChosenInTheSheetReachesThePlayerAndTheSheet();
    void sheetsShowTheirLabelsValuesAndCurrentRows();
    void captureExclusionIsAskedOnceForTheRun();
    void unavailableVideoIsLookedUpOnceMoreThenShownUnplayable();
    void lookupFailureGoesToTheDebugPrintAndLeavesAnEmptySurface();
    void watermarkWandersInsideThePicture();
    void keysSeekAndSetTheSound_data();
    void keysSeekAndSetTheSound();
    void keyboard();
    void closingStopsEverything();
    void screenshots();

private:
    // Returns a page that is still loading: nothing answers the lookup until the test does.
    YQPlayer *open(const QString &videoUrl = u"dQw4w9WgXcQ"_s, const QString &locale = u"ar"_s);
    // The cast holds because the pages in these tests are all given a Lookup. The state owns it,
    // so the pointer is good only while the page lives.
    Lookup *lookupOf(YQPlayer *player) { return static_cast<Lookup *>(player->state()->streamLookup.get()); }
    void clickRow(const QString &sheet, const QString &label);

    QWidget m_window;
    Navigator *m_navigator = nullptr;
    // The three fakes are assigned anew by init(), so their logs start empty and tests may compare
    // whole lists.
    std::shared_ptr<MediaEngine> m_media;
    std::shared_ptr<VideoSurface> m_surfaces;
    std::shared_ptr<WindowManager> m_windows;
    // The player's delays (the audio's, the repeated lookup's) and the watermark's moves run on it.
    FakeClock m_clock;
    // Declared after m_clock and therefore destroyed before it, so the installed clock never
    // outlives the object it refers to.
    std::optional<ClockInstalled> m_onTheClock;
};

void TestYQPlayer::initTestCase()
{
    app_fonts::loadApplicationFonts(QStringLiteral(ASSETS_DIR));
    m_window.resize(900, 700);
    m_window.show();
    m_navigator = new Navigator(&m_window, nullptr, Locator::instance(), &m_window);
    // The bottom page, which cleanup() leaves in place.
    m_navigator->push(new QWidget);
}

void TestYQPlayer::init()
{
    m_media = publish<MediaEngine>();
    m_surfaces = publish<VideoSurface>();
    m_windows = publish<WindowManager>();
    // The guard remembers for the whole process that it has asked; without the reset only the
    // first test to open a page would see a request.
    capture_guard::resetForTesting();
    // emplace() destroys the previous installation before making the new one.
    m_onTheClock.emplace(m_clock);
    Themes::apply(ThemeMode::Light);
    // The keyboard rows set this locale and leave it set, so it is put back here.
    i18n::uiLocale().set(QString());
}

// Also called in the middle of tests to close a page before the next is opened.
void TestYQPlayer::cleanup()
{
    while (m_navigator->rootStack()->depth() > 1)
        m_navigator->pop();
    // Real time, not the fake clock: the event loop has to run for work posted by the pops.
    QTest::qWait(20);
}

// The Arabic default is the page's own locale, which is why the tests look for Arabic row labels;
// it is separate from i18n::uiLocale(). The retry delay of 100 ms is what the steps of 99 and 1 ms
// are measured against.
YQPlayer *TestYQPlayer::open(const QString &videoUrl, const QString &locale)
{
    YQPlayerState::Options options;
    options.streamLookup = std::make_unique<Lookup>();
    options.retryDelayMs = 100;
    auto *player = new YQPlayer(videoUrl, u"Lesson one"_s, u"student@example.com"_s, locale, std::move(options));
    m_navigator->push(player);
    return player;
}

// Finds the row by its exact label in the visible sheet of that name, so a sheet that did not open
// fails here by name.
void TestYQPlayer::clickRow(const QString &sheet, const QString &label)
{
    auto *content = visible<PlayerSheet>(sheet);
    QVERIFY2(content, qPrintable(sheet));
    for (SheetRow *row : content->rows()) {
        if (row->label() == label) {
            QTest::mouseClick(row, Qt::LeftButton);
            QTest::qWait(20);
            // Leaves the loop at once, since the click may have closed the sheet that owns the
            // rows.
            return;
        }
    }
    QFAIL(qPrintable(u"no row %1 in %2"_s.arg(label, sheet)));
}

void TestYQPlayer::startsWithTheQualityAtCountDivFourAndItsAudioLater()
{
    YQPlayer *player = open(u"https://youtu.be/dQw4w9WgXcQ"_s);
    YQPlayerState *state = player->state();
    QVERIFY(state->isLoading);
    QVERIFY(visible<QWidget>(u"playerLoading"_s));
    // The lookup is asked for the bare id, taken out of the short address.
    QCOMPARE(lookupOf(player)->asked, QStringList{u"dQw4w9WgXcQ"_s});
    QVERIFY(lookupOf(player)->answer(manifest()));

    QVERIFY(!state->isLoading);
    // Five MP4 heights: index 5 div 4 = 1.
    QCOMPARE(state->videoQualities.size(), 5);
    QCOMPARE(state->selectedQuality, std::optional(video(240)));
    const QList<Event> opens = m_media->events(u"open"_s);
    QCOMPARE(opens.size(), 1);
    QCOMPARE(opens.first().url, video(240).url);
    QCOMPARE(opens.first().position, 0);

    m_media->last->finishOpen();
    // 499 ms and then 1 ms pin the delay at 500 ms exactly, with no real waiting.
    m_clock.advance(499ms);
    QVERIFY(m_media->events(u"audio"_s).isEmpty());
    m_clock.advance(1ms);
    QCOMPARE(m_media->events(u"audio"_s).size(), 1);
    // The track for 240, the lowest of the three.
    QCOMPARE(m_media->events(u"audio"_s).first().url, audio(48000).url);
}

void TestYQPlayer::qualityChangeReopensAtThePositionAndAttachesAudioLater()
{
    YQPlayer *player = open();
    lookupOf(player)->answer(manifest());
    m_media->last->finishOpen();
    m_clock.advance(500ms);
    QCOMPARE(m_media->events(u"audio"_s).size(), 1);
    // Baseline for the surface count, taken once the first opening with its audio is complete.
    const int surfacesBefore = m_surfaces->made;
    m_media->last->setPosition(4200);

    QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
    clickRow(u"settingsSheet"_s, u"جودة الفيديو"_s);
    clickRow(u"qualitySelectionSheet"_s, u"480p"_s);

    QCOMPARE(player->state()->selectedQuality, std::optional(video(480)));
    // The second opening is asked for at the moment of choosing, without any advance of the clock.
    QCOMPARE(m_media->events(u"open"_s).size(), 2);
    QCOMPARE(m_media->events(u"open"_s).last().url, video(480).url);
    QCOMPARE(m_media->events(u"open"_s).last().position, 4200);

    // A second choice before the first has opened continues from the same place; the last wins.
    QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
    clickRow(u"settingsSheet"_s, u"جودة الفيديو"_s);
    clickRow(u"qualitySelectionSheet"_s, u"720p"_s);
    QCOMPARE(m_media->events(u"open"_s).last().position, 4200);
    // Completes the opening of 720; the one for 480 was never finished.
    m_media->last->finishOpen();
    m_clock.advance(499ms);
    // Still only the audio from the start: the abandoned 480 must not get a track of its own.
    QCOMPARE(m_media->events(u"audio"_s).size(), 1);
    QCOMPARE(m_surfaces->made, surfacesBefore);
    // 720 takes the first stream of 128001 to 256000 bit/s, then a new surface.
    m_clock.advance(1ms);
    // Two in total, one for the start and one for 720. A third would mean that the replaced choice
    // had still run to its end.
    QCOMPARE(m_media->events(u"audio"_s).size(), 2);
    QCOMPARE(m_media->events(u"audio"_s).last().url, audio(160000).url);
    // Two quality choices, but one new surface, since only the completed one brings it.
    QCOMPARE(m_surfaces->made, surfacesBefore + 1);
    QCOMPARE(player->state()->selectedQuality, std::optional(video(720)));
}

void TestYQPlayer::speedChosenInTheSheetReachesThePlayerAndTheSheet()
{
    YQPlayer *player = open();
    lookupOf(player)->answer(manifest());
    QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
    clickRow(u"settingsSheet"_s, u"سرعة الفيديو"_s);
    clickRow(u"speedSelectionSheet"_s, u"x1.5"_s);
    QCOMPARE(player->state()->playbackSpeed, 1.5);
    QCOMPARE(m_media->events(u"rate"_s).last().rate, 1.5);
    // Choosing a speed also closes the sheet.
    QVERIFY(!visible<PlayerSheet>(u"speedSelectionSheet"_s));

    // Opened afresh, so the value shown must come from the state and not from the earlier sheet.
    QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
    auto *settings = visible<SettingsSheet>(u"settingsSheet"_s);
    QVERIFY(settings);
    // Row 0 is the quality, row 1 the speed.
    QCOMPARE(settings->rows().at(1)->value(), u"x1.5"_s);
    clickRow(u"settingsSheet"_s, u"سرعة الفيديو"_s);
    auto *speeds = visible<SpeedSelectionSheet>(u"speedSelectionSheet"_s);
    QStringList highlighted;
    for (SheetRow *row : speeds->rows()) {
        // A valid highlight colour is what marks the current row.
        if (row->highlight().isValid())
            highlighted << row->label();
    }
    QCOMPARE(highlighted, QStringList{u"x1.5"_s});
}

// Builds the sheets directly, without a page, and leaves out the callbacks that the test does not
// need.
void TestYQPlayer::sheetsShowTheirLabelsValuesAndCurrentRows()
{
    // Folds a row into "label|value", with a star at the end when it is highlighted, so one
    // comparison covers texts, order and marking: the current 720p row becomes "720p|*".
    const auto labelsAndValues = [](const PlayerSheet &sheet) {
        QStringList texts;
        for (SheetRow *row : sheet.rows())
            texts << row->label() + u'|' + row->value() + (row->highlight().isValid() ? u"*"_s : QString());
        return texts;
    };
    const SettingsSheet english({video(240), video(720)}, {}, {}, 1.0, video(720), u"en"_s, 32);
    QCOMPARE(labelsAndValues(english), (QStringList{u"Video Quality|720"_s, u"Video Speed|x1.0"_s}));
    // With no quality chosen the value is empty, so nothing follows the bar.
    const SettingsSheet arabic({}, {}, {}, 0.75, std::nullopt, u"ar"_s, 32);
    QCOMPARE(labelsAndValues(arabic), (QStringList{u"جودة الفيديو|"_s, u"سرعة الفيديو|x0.75"_s}));

    const QualitySelectionSheet none({}, {}, std::nullopt);
    QVERIFY(none.rows().isEmpty());
    const QualitySelectionSheet unmarked({video(240), video(720)}, {}, std::nullopt);
    QCOMPARE(labelsAndValues(unmarked), (QStringList{u"240p|"_s, u"720p|"_s}));
    const QualitySelectionSheet marked({video(240), video(720)}, {}, video(720));
    QCOMPARE(labelsAndValues(marked), (QStringList{u"240p|"_s, u"720p|*"_s}));
    const SpeedSelectionSheet speeds({}, 1.0);
    QCOMPARE(labelsAndValues(speeds), (QStringList{u"x0.5|"_s, u"x0.75|"_s, u"x1.0|*"_s, u"x1.25|"_s, u"x1.5|"_s,
                                                    u"x2.0|"_s}));

    // Choosing the current quality still reports it; the keyboard chooses too.
    int chosen = 0;
    QualitySelectionSheet again({video(240)}, [&](const VideoOnlyStream &) { ++chosen; }, video(240));
    QTest::keyClick(again.rows().first(), Qt::Key_Return);
    QCOMPARE(chosen, 1);
}

// The request list is compared as a whole, so a second true, or a false on closing, would fail.
void TestYQPlayer::captureExclusionIsAskedOnceForTheRun()
{
    open();
    QCOMPARE(m_windows->captureRequests, QList<bool>{true});
    cleanup();
    // A new page in the same run: the guard's memory outlasts the first page.
    open();
    QCOMPARE(m_windows->captureRequests, QList<bool>{true});
    // Closing the page does not give the window back to screen captures.
    cleanup();
    QCOMPARE(m_windows->captureRequests, QList<bool>{true});
}

// Goes through the single retry twice, once failing again and once succeeding.
void TestYQPlayer::unavailableVideoIsLookedUpOnceMoreThenShownUnplayable()
{
    YQPlayer *player = open();
    Lookup *lookup = lookupOf(player);
    const StreamLookupError unavailable{StreamLookupError::Kind::VideoUnavailable, u"Video unavailable"_s};
    lookup->answer(unavailable);
    QVERIFY(player->state()->isLoading); // waiting for the one repetition
    // One millisecond short of the 100 ms set in open(): the second lookup must not have been
    // asked yet.
    m_clock.advance(99ms);
    QCOMPARE(lookup->asked.size(), 1);
    m_clock.advance(1ms);
    QCOMPARE(lookup->asked.size(), 2);
    lookup->answer(unavailable);
    // Ten times the retry delay, enough to show that no third lookup follows.
    m_clock.advance(1s);
    QCOMPARE(lookup->asked.size(), 2);
    QVERIFY(!player->state()->isLoading);
    QVERIFY(player->state()->unplayable);
    QVERIFY(visible<QLabel>(u"playerUnavailable"_s));

    // A repetition that finds the video plays it.
    cleanup();
    // The new page brings its own Lookup, so its count starts from zero again.
    player = open();
    lookupOf(player)->answer(unavailable);
    m_clock.advance(100ms);
    QCOMPARE(lookupOf(player)->asked.size(), 2);
    lookupOf(player)->answer(manifest());
    QVERIFY(!player->state()->unplayable);
    QCOMPARE(m_media->events(u"open"_s).size(), 1);
}

void TestYQPlayer::lookupFailureGoesToTheDebugPrintAndLeavesAnEmptySurface()
{
    QStringList printed;
    // The previous function is kept and put back at the end, because the replacement refers to the
    // local list.
    const debug_print::Function before =
        debug_print::replace([&](const std::optional<QString> &message) { printed << message.value_or(u"-"_s); });

    YQPlayer *player = open(u"not a video address"_s);
    // An address without an id is still handed to the lookup, as an empty string; refusing it is
    // the lookup's part.
    QCOMPARE(lookupOf(player)->asked, QStringList{QString()});
    lookupOf(player)->answer(StreamLookupError{StreamLookupError::Kind::InvalidId, u"not a video id"_s});
    QVERIFY(!player->state()->isLoading);
    // Unlike VideoUnavailable, this kind neither waits for a repetition nor shows the video as
    // unplayable.
    QVERIFY(!player->state()->unplayable);
    QVERIFY(player->state()->videoQualities.isEmpty());
    QVERIFY(m_media->events(u"open"_s).isEmpty());
    QVERIFY(visible<QWidget>(u"playerSurface"_s));
    // The page's own print had the message; the previous one did not.
    QVERIFY(printed.isEmpty());
    // While the page is open its own print function is installed, so the one set by this test
    // stays silent.
    debug_print::print(u"while open"_s);
    QVERIFY(printed.isEmpty());

    // No MP4 stream is handled as a failed lookup.
    cleanup();
    player = open();
    // The only video stream is webm, so the list of qualities ends up empty although the lookup
    // succeeded.
    lookupOf(player)->answer(StreamManifest{{video(1080, u"webm"_s)}, {audio(48000)}});
    QVERIFY(!player->state()->isLoading);
    QVERIFY(m_media->events(u"open"_s).isEmpty());

    cleanup();
    // Closing must have put this test's function back, and both pages opened above have to be
    // closed for that.
    debug_print::print(u"after close"_s);
    QCOMPARE(printed, QStringList{u"after close"_s});
    debug_print::replace(before);
}

void TestYQPlayer::watermarkWandersInsideThePicture()
{
    // The fixed seed repeats the same walk on each run, so the count of distinct places below is
    // stable.
    QRandomGenerator seeded(7);
    // Filled in here rather than by open(), which has no way to pass a random source.
    YQPlayerState::Options options;
    options.streamLookup = std::make_unique<Lookup>();
    options.random = [&seeded] { return seeded.generateDouble(); };
    auto *player = new YQPlayer(u"dQw4w9WgXcQ"_s, u"Lesson"_s, u"student@example.com"_s, u"ar"_s, std::move(options));
    m_navigator->push(player);
    // The mark starts in the corner and keeps this offset until its first move.
    QCOMPARE(player->state()->watermarkOffset, QPointF(0, 0));
    lookupOf(player)->answer(manifest());
    QVERIFY(visible<QWidget>(u"playerVideoArea"_s));
    QCOMPARE(player->watermark()->text(), u"student@example.com"_s);
    QVERIFY(player->watermark()->isVisible());

    // The whole mark, not only its corner, lies on the picture: the 16:9 of the chosen quality
    // fitted into the area, whose black bands above and below are no part of it.
    const auto inside = [player] {
        const QRect mark = player->watermark()->geometry();
        // toAlignedRect() rounds outwards, so a mark that touches a fractional edge still counts
        // as inside.
        const QRect picture = player->pictureRect().toAlignedRect();
        return picture.contains(mark);
    };
    const auto describe = [player] {
        const QRect mark = player->watermark()->geometry();
        const QRectF picture = player->pictureRect();
        return u"mark %1,%2 %3x%4 on picture %5,%6 %7x%8"_s.arg(mark.x()).arg(mark.y()).arg(mark.width())
            .arg(mark.height()).arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height());
    };
    const QRectF picture = player->pictureRect();
    // The tolerance covers whole-number widths: a 426x240 picture fitted to 900 wide is 507.0
    // high, where exact 16:9 gives 506.3.
    QVERIFY(qAbs(picture.width() * 9 / 16 - picture.height()) < 1.5);
    // It moves every three seconds.
    const QPoint first = player->watermark()->pos();
    // 2999 ms and then 1 ms pin the first move at exactly three seconds.
    m_clock.advance(2999ms);
    QCOMPARE(player->watermark()->pos(), first);
    m_clock.advance(1ms);
    QVERIFY(player->watermark()->pos() != first);
    // More than five places in 30 moves rules out a mark that sticks to an edge or jumps between
    // two spots.
    QSet<QPoint> seen;
    for (int i = 0; i < 30; ++i) {
        m_clock.advance(3s);
        QVERIFY2(inside(), qPrintable(describe()));
        seen.insert(player->watermark()->pos());
    }
    QVERIFY(seen.size() > 5);

    // A smaller window keeps the mark on the picture before its next move.
    player->state()->watermarkTimer.stop();
    // The farthest point of the picture: placed there unadjusted, the mark would hang out to the
    // right and below.
    player->state()->watermarkOffset = player->pictureRect().bottomRight();
    // The offset was written directly, so the page has to be told by hand.
    emit player->state()->changed();
    QVERIFY2(inside(), qPrintable(describe()));
    m_window.resize(520, 460);
    // The new size reaches the page through events, hence the repeated check.
    QTRY_VERIFY2(inside(), qPrintable(describe()));
    // The window is shared, so later tests get its usual size back.
    m_window.resize(900, 700);
}

// Each row gives the state before one key press and the expected state after it; a new position of
// -1 means that no seek may happen. The ends are clamped: 8000 + 5000 ms stops at 10000, 3000 -
// 5000 ms at 0, and 0.95 + 0.1 at full volume.
void TestYQPlayer::keysSeekAndSetTheSound_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<float>("volume");
    QTest::addColumn<qint64>("newPosition");
    QTest::addColumn<float>("newVolume");
    QTest::addColumn<bool>("muted");
    // The fake media is 10 s long.
    QTest::newRow("Right seeks 5 s on") << QString() << int(Qt::Key_Right) << 3000LL << 1.0f << 8000LL << 1.0f << false;
    QTest::newRow("Right stops at the end") << QString() << int(Qt::Key_Right) << 8000LL << 1.0f << 10000LL << 1.0f << false;
    QTest::newRow("Left seeks 5 s back") << QString() << int(Qt::Key_Left) << 8000LL << 1.0f << 3000LL << 1.0f << false;
    QTest::newRow("Left stops at the start") << QString() << int(Qt::Key_Left) << 3000LL << 1.0f << 0LL << 1.0f << false;
    QTest::newRow("Arabic: Right still seeks on") << u"ar"_s << int(Qt::Key_Right) << 1000LL << 1.0f << 6000LL << 1.0f << false;
    QTest::newRow("Up is louder") << QString() << int(Qt::Key_Up) << 0LL << 0.5f << -1LL << 0.6f << false;
    QTest::newRow("Up stops at full") << QString() << int(Qt::Key_Up) << 0LL << 0.95f << -1LL << 1.0f << false;
    QTest::newRow("Down is softer") << QString() << int(Qt::Key_Down) << 0LL << 0.5f << -1LL << 0.4f << false;
    QTest::newRow("Down stops at silence") << QString() << int(Qt::Key_Down) << 0LL << 0.05f << -1LL << 0.0f << false;
    QTest::newRow("M mutes and keeps the volume") << QString() << int(Qt::Key_M) << 0LL << 0.7f << -1LL << 0.7f << true;
}

void TestYQPlayer::keysSeekAndSetTheSound()
{
    QFETCH(QString, locale);
    QFETCH(int, key);
    QFETCH(qint64, position);
    QFETCH(float, volume);
    QFETCH(qint64, newPosition);
    QFETCH(float, newVolume);
    QFETCH(bool, muted);
    // This is the UI language. The page itself gets its default locale from open() in every row.
    i18n::uiLocale().set(locale);
    YQPlayer *player = open();
    lookupOf(player)->answer(manifest());
    Player *media = m_media->last;
    media->setPosition(position);
    media->setVolume(volume);
    player->setFocus();
    QTest::keyClick(player, Qt::Key(key));
    const QList<Event> seeks = m_media->events(u"seek"_s);
    // Volume and mute keys must leave the position alone, so not even a seek to the same place is
    // accepted.
    if (newPosition < 0) {
        QVERIFY(seeks.isEmpty());
    } else {
        QCOMPARE(seeks.size(), 1);
        QCOMPARE(seeks.first().position, newPosition);
    }
    // Compared with a tolerance, as steps of a tenth are not exact in float.
    QVERIFY2(qAbs(media->volume() - newVolume) < 0.001f, qPrintable(QString::number(media->volume())));
    QCOMPARE(media->isMuted(), muted);
    // A second M gives the sound back.
    if (muted) {
        QTest::keyClick(player, Qt::Key_M);
        QVERIFY(!media->isMuted());
    }
}

void TestYQPlayer::keyboard()
{
    YQPlayer *player = open();
    lookupOf(player)->answer(manifest());
    player->setFocus();
    QTest::keyClick(player, Qt::Key_Space);
    // The last entry of the log must be the effect of the key just pressed.
    QCOMPARE(m_media->log.last().what, u"pause"_s);
    QTest::keyClick(player, Qt::Key_Space);
    QCOMPARE(m_media->log.last().what, u"play"_s);

    QTest::keyClick(player, Qt::Key_F);
    QVERIFY(player->isFullScreen());
    // Compares the whole list, so asking the window manager twice for one key press would fail.
    QCOMPARE(m_windows->fullScreenRequests, QList<bool>{true});
    // Esc leaves full screen first; the page stays.
    QTest::keyClick(player, Qt::Key_Escape);
    QVERIFY(!player->isFullScreen());
    QCOMPARE(m_windows->fullScreenRequests, (QList<bool>{true, false}));
    QCOMPARE(m_navigator->rootStack()->top(), player);

    // The surface's own full-screen control asks the page.
    m_surfaces->fullScreen();
    QVERIFY(player->isFullScreen());
    m_surfaces->fullScreen();
    QVERIFY(!player->isFullScreen());

    // A double click on the picture toggles it too; one on the title bar does not.
    QTest::mouseDClick(player->surface(), Qt::LeftButton, {}, player->surface()->rect().center());
    QVERIFY(player->isFullScreen());
    QTest::mouseDClick(player->surface(), Qt::LeftButton, {}, player->surface()->rect().center());
    QVERIFY(!player->isFullScreen());
    QWidget *title = visible<QWidget>(u"playerTitle"_s);
    QTest::mouseDClick(title, Qt::LeftButton, {}, title->rect().center());
    QVERIFY(!player->isFullScreen());

    QPointer<YQPlayer> guard(player);
    // Outside full screen the same key closes the page.
    QTest::keyClick(player, Qt::Key_Escape);
    // Only the address is compared, since the page may already be destroyed.
    QVERIFY(m_navigator->rootStack()->top() != player);
}

void TestYQPlayer::closingStopsEverything()
{
    YQPlayer *player = open();
    Lookup *lookup = lookupOf(player);
    QVERIFY(lookup->pending);
    QVERIFY(m_media->playerAlive);
    // The Lookup dies with its page, so cancelling is counted in a static. Other tests add to it
    // too, hence the difference.
    const int cancelledBefore = Lookup::cancelledLookups;
    m_navigator->pop();
    QTest::qWait(50);
    QCOMPARE(Lookup::cancelledLookups, cancelledBefore + 1);
    // Asked of the fake engine, which outlives the player it made.
    QVERIFY(!m_media->playerAlive);
    // The stop has to be the final entry: nothing may be sent to the player after it.
    QCOMPARE(m_media->log.last().what, u"stop"_s);

    // A page closed in full screen gives the window back.
    player = open();
    lookupOf(player)->answer(manifest());
    player->setFullScreen(true);
    m_navigator->pop();
    QTest::qWait(50);
    // Closed without leaving full screen first, so the closing itself has to send the false.
    QCOMPARE(m_windows->fullScreenRequests.last(), false);
}

// Saves pictures for looking at; what it checks is that the pages and sheets can be reached and
// the files written.
void TestYQPlayer::screenshots()
{
    QDir().mkpath(u"/tmp/video_shots"_s);
    m_window.resize(1000, 760);
    const auto shoot = [&](const QString &name) {
        // Real time for pending layout and painting, which the fake clock does not drive.
        QTest::qWait(60);
        QVERIFY(m_window.grab().save(u"/tmp/video_shots/%1.png"_s.arg(name)));
    };
    for (const bool dark : {false, true}) {
        Themes::apply(dark ? ThemeMode::Dark : ThemeMode::Light);
        const QString theme = dark ? u"dark"_s : u"light"_s;
        YQPlayer *player = open();
        shoot(u"player-loading-"_s + theme);
        lookupOf(player)->answer(manifest());
        // Called directly, because the clock stands still here and the mark would otherwise stay
        // in the corner.
        player->state()->_moveWatermark();
        shoot(u"player-"_s + theme);
        QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
        shoot(u"settings-sheet-"_s + theme);
        clickRow(u"settingsSheet"_s, u"جودة الفيديو"_s);
        shoot(u"quality-sheet-"_s + theme);
        // Closes the sheet first, so that cleanup() has only the page left to pop.
        m_navigator->back();
        cleanup();
    }
    Themes::apply(ThemeMode::Light);
    // Switches the surrounding UI as well; the page's own locale is Arabic by default in the
    // pictures above too.
    i18n::uiLocale().set(u"ar"_s);
    YQPlayer *player = open(u"dQw4w9WgXcQ"_s);
    lookupOf(player)->answer(manifest());
    player->state()->_moveWatermark();
    shoot(u"player-arabic"_s);
    QTest::mouseClick(visible<QToolButton>(u"playerSettingsButton"_s), Qt::LeftButton);
    shoot(u"settings-sheet-arabic"_s);
    clickRow(u"settingsSheet"_s, u"سرعة الفيديو"_s);
    shoot(u"speed-sheet-arabic"_s);
    m_navigator->back();
    i18n::uiLocale().set(QString());
}

QTEST_MAIN(TestYQPlayer)
#include "test_yq_player.moc"
