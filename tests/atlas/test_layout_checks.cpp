// The atlas's rules on small trees that show each fault, and the list of expected failures: what
// fires, what is exempt, and when a listed fault counts as mended.

#include "atlas_report.h"
#include "expected_failures.h"
#include "layout_checks.h"

#include <QJsonArray>
#include <QtTest>

using namespace atlas;

namespace {

// A widget of a test tree: class, name, rectangle and parent; the rest through the fields.
QJsonObject node(int index, int parent, const QString &cls, const QString &name, QRect rect, QJsonObject more = {})
{
    const QJsonArray box{rect.x(), rect.y(), rect.width(), rect.height()};
    QJsonObject entry{{"i", index}, {"p", parent}, {"class", cls}, {"name", name}, {"rect", box}, {"top", true}};
    entry.insert("clip", more.contains("clip") ? more.take("clip") : box);
    for (auto it = more.begin(); it != more.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

QJsonObject label(const QString &text, int lineHeight = 20)
{
    return {{"text", text}, {"kind", "label"}, {"font", QJsonArray{"Nunito Sans", 14, lineHeight}}};
}

Tree tree(const QList<QJsonObject> &nodes, QSize window = {1280, 720})
{
    QJsonArray widgets;
    for (const QJsonObject &n : nodes)
        widgets.append(n);
    return Tree::fromJson({{"window", QJsonArray{window.width(), window.height()}}, {"widgets", widgets}});
}

// Buttons, each a (name, place) pair, directly in a 1000x600 window.
Tree buttonsInWindow(const QList<QPair<QString, QRect>> &buttons)
{
    QList<QJsonObject> nodes{node(0, -1, "QWidget", "window", {0, 0, 1000, 600})};
    for (const auto &[name, place] : buttons)
        nodes << node(int(nodes.size()), 0, "QPushButton", name, place);
    return tree(nodes, {1000, 600});
}

QStringList widgetsOf(const QList<Finding> &findings)
{
    QStringList names;
    for (const Finding &f : findings)
        names << f.widget;
    return names;
}

const QRect window(0, 0, 1280, 720);

} // namespace

class TestLayoutChecks : public QObject {
    Q_OBJECT
private slots:
    void overflowNamesTheOutermostWidgetOnly();
    void overflowInsideASidewaysScrollAreaIsFine();
    void shortTextCountsWhatItsContainersCut_data();
    void shortTextCountsWhatItsContainersCut();
    void overlappingTextsExceptIntendedAndNested();
    void emojiDigitsNameTheCharacters();
    void mirrorAcceptsEitherEdgeAndNamesWhatStays();
    void mirrorJudgesOneControl_data();
    void mirrorJudgesOneControl();
    void mirrorJudgesARowByItsAnchoredNeighbour_data();
    void mirrorJudgesARowByItsAnchoredNeighbour();
    void expectedFailuresParseAndNarrow();
    void expectedFailuresRefuseWhatTheyCannotMean_data();
    void expectedFailuresRefuseWhatTheyCannotMean();
    void verdictFailsOnNewAndStaleEntries();
};

void TestLayoutChecks::overflowNamesTheOutermostWidgetOnly()
{
    // The home page's content laid out wider than the window, with a link past the edge inside.
    const Tree t = tree({node(0, -1, "QWidget", "window", window),
                         node(1, 0, "QScrollArea", "homeScroll", window),
                         node(2, 1, "QWidget", "qt_scrollarea_viewport", window, {{"viewport", true}}),
                         node(3, 2, "QWidget", "homeContent", {0, 0, 2015, 900}),
                         node(4, 3, "QLabel", "seeAllFeatured", {1900, 10, 60, 20}, label("See All")),
                         node(5, 0, "QLabel", "fits", {1200, 10, 80, 20}, label("ok"))});
    const QList<Finding> found = checkOverflow(t);
    QCOMPARE(widgetsOf(found), QStringList{"homeContent"});
    QCOMPARE(found.first().rule, rule::overflow);
    QVERIFY(found.first().detail.contains("2015"));
    QCOMPARE(found.first().boxes, (QList<QRect>{{0, 0, 2015, 900}}));
}

void TestLayoutChecks::overflowInsideASidewaysScrollAreaIsFine()
{
    // A strip of cards scrolls inside the window's width; its cards reach past the edge.
    const Tree fine = tree({node(0, -1, "QWidget", "window", window),
                            node(1, 0, "HorizontalStrip", "featuredCourses", {20, 0, 1240, 200}, {{"sideways", true}}),
                            node(2, 1, "QWidget", "", {20, 0, 4000, 200}),
                            node(3, 2, "QWidget", "courseCard", {1250, 0, 174, 200})});
    QVERIFY(checkOverflow(fine).isEmpty());
    // The same strip no longer scrolling: it has grown to its content, which now overflows.
    const Tree grown = tree({node(0, -1, "QWidget", "window", window),
                             node(1, 0, "HorizontalStrip", "featuredCourses", {20, 0, 4000, 200}),
                             node(2, 1, "QWidget", "courseCard", {1250, 0, 174, 200})});
    QCOMPARE(widgetsOf(checkOverflow(grown)), QStringList{"featuredCourses"});
    // A menu opened past the window's edge counts as well.
    const Tree menu = tree({node(0, -1, "QWidget", "window", window), node(1, -1, "QMenu", "", {1216, 150, 120, 20})});
    QCOMPARE(widgetsOf(checkOverflow(menu)), QStringList{"QMenu"});
}

void TestLayoutChecks::shortTextCountsWhatItsContainersCut_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<bool>("viewport");
    QTest::addColumn<bool>("fires");
    QTest::newRow("a whole line") << QRect(0, 0, 400, 100) << QRect(10, 10, 200, 22) << false << false;
    QTest::newRow("two pixels of leading less") << QRect(0, 0, 400, 100) << QRect(10, 10, 200, 18) << false << false;
    QTest::newRow("a label lower than its line") << QRect(0, 0, 400, 100) << QRect(10, 10, 200, 12) << false << true;
    QTest::newRow("a dialog cutting its title") << QRect(0, 0, 400, 16) << QRect(10, 4, 200, 22) << false << true;
    QTest::newRow("a viewport scrolling it half away") << QRect(0, 0, 400, 16) << QRect(10, 4, 200, 22) << true << false;
}

void TestLayoutChecks::shortTextCountsWhatItsContainersCut()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, title);
    QFETCH(bool, viewport);
    QFETCH(bool, fires);
    const Tree t = tree({node(0, -1, "QWidget", "window", window),
                         node(1, 0, "QWidget", "dialog", frame, {{"viewport", viewport}}),
                         node(2, 1, "QLabel", "dialogTitle", title, label("Downloading", 20))});
    QCOMPARE(widgetsOf(checkShortTexts(t)), fires ? QStringList{"dialogTitle \"Downloading\""} : QStringList{});
    // A label judged by the fonts that draw it: the emoji font's metrics say 16 px, its glyphs
    // come from a fallback that needs 22; painted line by line in 16 px boxes, they are cut.
    QJsonObject drawn = label("Downloading", 16);
    drawn.insert("line", 22);
    const Tree lowByFallback = tree({node(0, -1, "QWidget", "window", window),
                                     node(1, 0, "QLabel", "progressMessage", {0, 0, 200, 18}, drawn)});
    QCOMPARE(checkShortTexts(lowByFallback).size(), 1);
    drawn.insert("lineBox", 16);
    const Tree boxed = tree({node(0, -1, "QWidget", "window", window),
                             node(1, 0, "QLabel", "progressMessage", {0, 0, 200, 35}, drawn)});
    QVERIFY(checkShortTexts(boxed).value(0).detail.contains("cut at top and bottom"));
    // A wrapping label given one of its two lines.
    QJsonObject wrapped = label("Do you want to delete every file and folder in this folder?", 20);
    wrapped.insert("needed", 40);
    const Tree twoLines = tree({node(0, -1, "QWidget", "window", window),
                                node(1, 0, "QLabel", "alertTitle", {0, 0, 200, 22}, wrapped)});
    QCOMPARE(checkShortTexts(twoLines).size(), 1);
    // Rows are judged by their own font even when they paint their text themselves.
    const Tree rows = tree({node(0, -1, "QWidget", "window", window),
                            node(1, 0, "QWidget", "myFilesItem", {0, 100, 1280, 4},
                                 {{"acc", "notes.pdf"}, {"font", QJsonArray{"Nunito Sans", 12, 16}}})});
    QCOMPARE(checkShortTexts(rows).size(), 1);
}

void TestLayoutChecks::overlappingTextsExceptIntendedAndNested()
{
    QJsonObject covered = label("hidden");
    covered.insert("top", false);
    const Tree t = tree({
        node(0, -1, "QWidget", "window", window),
        // Two rows squeezed into one another.
        node(1, 0, "QLabel", "entryName", {10, 100, 300, 20}, label("notes.pdf")),
        node(2, 0, "QLabel", "entryTime", {10, 110, 300, 20}, label("12/18/2026")),
        // Side by side, one pixel apart: no overlap.
        node(3, 0, "QLabel", "left", {10, 200, 100, 20}, label("left")),
        node(4, 0, "QLabel", "right", {111, 200, 100, 20}, label("right")),
        // A label inside a button it belongs to.
        node(5, 0, "QPushButton", "checkoutButton", {10, 300, 300, 40}, {{"text", "Checkout"}, {"kind", "button"}}),
        node(6, 5, "QLabel", "", {20, 310, 200, 20}, label("Checkout")),
        // A notice lies over the page by design.
        node(7, 0, "QWidget", "notice", {10, 400, 600, 50}),
        node(8, 7, "QLabel", "noticeTitle", {20, 410, 300, 20}, label("Done")),
        node(9, 0, "QLabel", "pageText", {20, 415, 300, 20}, label("Beneath")),
        // A text covered by something else (a dialog's barrier) is not seen at all.
        node(10, 0, "QLabel", "covered", {10, 105, 300, 20}, covered),
    });
    QCOMPARE(widgetsOf(checkOverlaps(t)), QStringList{"entryName \"notes.pdf\" / entryTime \"12/18/2026\""});
}

void TestLayoutChecks::emojiDigitsNameTheCharacters()
{
    QJsonObject amount = label("Amount to checkout 7.1");
    amount.insert("emoji", QJsonArray{6, 9, 18, 19, 21});
    const Tree t = tree({node(0, -1, "QWidget", "window", window), node(1, 0, "QLabel", "checkoutAmount", {0, 0, 300, 20}, amount),
                         node(2, 0, "QLabel", "clean", {0, 40, 300, 20}, label("12 34"))});
    const QList<Finding> found = checkEmojiDigits(t);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().widget, QStringLiteral("checkoutAmount \"Amount to checkout 7.1\""));
    QVERIFY2(found.first().detail.startsWith("5 of its characters (space 7 1)"), qPrintable(found.first().detail));
}

void TestLayoutChecks::mirrorAcceptsEitherEdgeAndNamesWhatStays()
{
    const QSize size(1000, 600);
    const QRect full(0, 0, 1000, 600);
    const Tree english = tree({node(0, -1, "QWidget", "window", full),
                               node(1, 0, "QLabel", "title", {20, 10, 200, 20}, label("Featured Courses")),
                               node(2, 0, "QLabel", "seeAll", {900, 10, 80, 20}, label("See All")),
                               node(3, 0, "QWidget", "appBar", {0, 0, 300, 50}),
                               node(4, 3, "QLabel", "appBarLogo", {16, 10, 80, 30}),
                               node(5, 0, "QWidget", "tapFeedback", {16, 10, 80, 30}),
                               node(6, 0, "QWidget", "homeContent", {0, 60, 990, 500}),
                               // In a list whose scroll bar stays at the right in both languages.
                               node(7, 0, "QWidget", "viewport", {0, 60, 986, 500}, {{"viewport", true}}),
                               node(8, 7, "QWidget", "courseCard", {20, 70, 174, 200})},
                              size);
    const Tree arabic = tree({node(0, -1, "QWidget", "window", full),
                              // A shorter translation, ending where the English one started.
                              node(1, 0, "QLabel", "title", {880, 10, 100, 20}, label("الدورات")),
                              node(2, 0, "QLabel", "seeAll", {22, 10, 80, 20}, label("الكل")),
                              // Left where English had it, and its logo with it: only the bar is named.
                              node(3, 0, "QWidget", "appBar", {0, 0, 300, 50}),
                              node(4, 3, "QLabel", "appBarLogo", {16, 10, 80, 30}),
                              node(5, 0, "QWidget", "tapFeedback", {16, 10, 80, 30}),
                              node(6, 0, "QWidget", "homeContent", {10, 60, 990, 500}),
                              node(7, 0, "QWidget", "viewport", {0, 60, 986, 500}, {{"viewport", true}}),
                              node(8, 7, "QWidget", "courseCard", {792, 70, 174, 200})},
                             size);
    const QList<Finding> found = checkMirrored(english, arabic);
    QCOMPARE(widgetsOf(found), QStringList{"appBar"});
    QVERIFY2(found.first().detail.contains("700 to 1000"), qPrintable(found.first().detail));
}

void TestLayoutChecks::mirrorJudgesOneControl_data()
{
    // One control in a 1000 px window, English and Arabic; its Arabic text is another width.
    QTest::addColumn<QRect>("english");
    QTest::addColumn<QRect>("arabic");
    QTest::addColumn<bool>("fires");
    QTest::newRow("start edge at the right, wider text") << QRect(20, 10, 200, 30) << QRect(740, 10, 240, 30) << false;
    QTest::newRow("end edge mirrored, narrower text") << QRect(700, 10, 200, 30) << QRect(100, 10, 120, 30) << false;
    QTest::newRow("centred button, wider text") << QRect(440, 10, 120, 30) << QRect(420, 10, 160, 30) << false;
    QTest::newRow("off centre by the tolerance") << QRect(300, 10, 100, 30) << QRect(584, 10, 124, 30) << false;
    QTest::newRow("off centre past the tolerance") << QRect(300, 10, 100, 30) << QRect(583, 10, 124, 30) << true;
    QTest::newRow("centred pair, margins kept by side") << QRect(300, 10, 190, 30) << QRect(500, 10, 190, 30) << true;
    QTest::newRow("left-aligned, stays left") << QRect(20, 10, 200, 30) << QRect(20, 10, 200, 30) << true;
    QTest::newRow("left-aligned, stays left, wider text") << QRect(20, 10, 200, 30) << QRect(20, 10, 260, 30) << true;
    QTest::newRow("left-aligned, centred in Arabic") << QRect(20, 10, 200, 30) << QRect(430, 10, 140, 30) << true;
}

void TestLayoutChecks::mirrorJudgesOneControl()
{
    QFETCH(QRect, english);
    QFETCH(QRect, arabic);
    QFETCH(bool, fires);
    const Tree en = buttonsInWindow({{"control", english}});
    const Tree ar = buttonsInWindow({{"control", arabic}});
    QCOMPARE(checkMirrored(en, ar).size(), fires ? 1 : 0);
}

void TestLayoutChecks::mirrorJudgesARowByItsAnchoredNeighbour_data()
{
    // "No" and "Download" at the end of a dialog's row in a 1000 px window; "Download" is 190 px
    // in English and 150 in Arabic, so "No" moves by the difference.
    QTest::addColumn<QRect>("no");
    QTest::addColumn<QRect>("download");
    QTest::addColumn<QStringList>("fires");
    QTest::newRow("reversed, anchored at the start") << QRect(180, 10, 80, 30) << QRect(20, 10, 150, 30) << QStringList{};
    QTest::newRow("reversed, a wider gap") << QRect(200, 10, 80, 30) << QRect(20, 10, 150, 30) << QStringList{"no"};
    QTest::newRow("anchored, order kept") << QRect(20, 10, 80, 30) << QRect(110, 10, 150, 30)
                                          << QStringList{"no", "download"};
    QTest::newRow("reversed, anchored at the English side") << QRect(900, 10, 80, 30) << QRect(740, 10, 150, 30)
                                                            << QStringList{"no", "download"};
}

void TestLayoutChecks::mirrorJudgesARowByItsAnchoredNeighbour()
{
    QFETCH(QRect, no);
    QFETCH(QRect, download);
    QFETCH(QStringList, fires);
    const Tree en = buttonsInWindow({{"no", {700, 10, 80, 30}}, {"download", {790, 10, 190, 30}}});
    const Tree ar = buttonsInWindow({{"no", no}, {"download", download}});
    QCOMPARE(widgetsOf(checkMirrored(en, ar)), fires);
}

void TestLayoutChecks::expectedFailuresParseAndNarrow()
{
    QString error;
    const QList<ExpectedFailure> list = parseExpectedFailures(
        "# comment\n"
        "home  overflow  all  -- the page is as wide as its longest strip\n"
        "\n"
        "home  mirror  arabic,1280x720  -- section titles off screen\n"
        "video  overflow  sometimes  -- the watermark lands past the edge at random\n",
        &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].reason, QStringLiteral("the page is as wide as its longest strip"));
    QCOMPARE(list[1].line, 4);
    const Run lightSmall{"light", "1280x720"}, arabicSmall{"arabic", "1280x720"}, arabicLarge{"arabic", "1920x1080"};
    QVERIFY(list[0].appliesTo(lightSmall) && list[0].appliesTo(arabicLarge));
    QVERIFY(list[1].appliesTo(arabicSmall));
    QVERIFY(!list[1].appliesTo(lightSmall));
    QVERIFY(!list[1].appliesTo(arabicLarge));
    QVERIFY(list[2].sometimes && list[2].appliesTo(arabicLarge));
}

void TestLayoutChecks::expectedFailuresRefuseWhatTheyCannotMean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("no reason") << "home overflow all" << "line 1: not \"screen rule where -- reason\"";
    QTest::newRow("unknown rule") << "home overlaps all -- x" << "line 1: unknown rule \"overlaps\"";
    QTest::newRow("unknown look") << "home overflow sepia -- x" << "line 1: unknown look or size \"sepia\"";
    QTest::newRow("twice") << "home cpu all -- x\nhome cpu all -- y" << "line 2: listed twice";
}

void TestLayoutChecks::expectedFailuresRefuseWhatTheyCannotMean()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString got;
    QVERIFY(parseExpectedFailures(text, &got).isEmpty());
    QVERIFY2(got.startsWith(error), qPrintable(got));
}

void TestLayoutChecks::verdictFailsOnNewAndStaleEntries()
{
    QString error;
    const QList<ExpectedFailure> list = parseExpectedFailures("home overflow all -- wide\n"
                                                              "home emoji-digits all -- grey digits\n"
                                                              "quiz cpu all -- burns a core\n"
                                                              "video overflow sometimes -- watermark\n"
                                                              "pdf overlap all -- a screen of another part\n",
                                                              &error);
    QVERIFY(error.isEmpty());
    const Run run{"light", "1280x720"};
    ScreenResult home{"home", true, {}, {{rule::overflow, "homeContent", "wide", {}}}, 0.0, {}};
    ScreenResult quiz{"quiz", true, {}, {}, 1.2, {}};
    ScreenResult video{"video", true, {}, {}, std::nullopt, {}};

    // The emoji digits were mended on the home page: that entry is stale. The quiz's CPU is
    // under the limit but not clearly mended, so it only makes a note.
    Verdict verdict = judge({home, quiz, video}, list, run);
    QCOMPARE(verdict.stale.size(), 1);
    QCOMPARE(verdict.stale.first().rule, rule::emojiDigits);
    QCOMPARE(verdict.notes.size(), 1);
    QVERIFY(!verdict.passed());

    // Clearly mended, the CPU entry is stale too; in a run that does not measure it, it is not.
    quiz.cpuPercent = 0.0;
    verdict = judge({home, quiz, video}, list, run);
    QCOMPARE(verdict.stale.size(), 2);
    QCOMPARE(judge({home, quiz, video}, list, {"dark", "1280x720"}).stale.size(), 1);

    // A new finding fails; a screen that was not reached counts under the rule "reach".
    home.findings.append({rule::overlap, "a / b", "", {}});
    ScreenResult lost{"lost", false, "wait lost: not visible", {}, std::nullopt, {}};
    verdict = judge({home, lost}, list.mid(0, 1), run);
    QCOMPARE(verdict.findings.size(), 3);
    QCOMPARE(std::count_if(verdict.findings.begin(), verdict.findings.end(),
                           [](const JudgedFinding &f) { return f.expectedBecause.isEmpty(); }),
             2);
    QVERIFY(!verdict.passed());
    QVERIFY(judge({ScreenResult{"home", true, {}, {{rule::overflow, "x", "", {}}}, {}, {}}}, list.mid(0, 1), run).passed());
}

QTEST_GUILESS_MAIN(TestLayoutChecks)
#include "test_layout_checks.moc"
