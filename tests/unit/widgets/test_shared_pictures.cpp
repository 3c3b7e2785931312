// Draws the shared elements in both themes. The pictures go to VELMORA_SCREENSHOT_DIR when it is
// set, so that a person can look at them; the checks catch elements that draw nothing or ignore
// the theme.

#include "widget_test_env.h"

#include "config/app_config.h"
#include "config/themes.h"
#include "session/dashboard_controller.h"
#include "core/obtain_controller.h"
#include "session/site_controller.h"
#include "ui/navigator.h"
#include "ui/notice_host.h"
#include "fake_backend/fake_backend.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_alert_box.h"
#include "ui/kit/custom_alert_dialog.h"
#include "ui/kit/custom_expansion_tile_card.h"
#include "core/notices/custom_snack_bar.h"
#include "ui/kit/custom_text.h"
#include "ui/html_view.h"
#include "ui/kit/loading_skeleton_item_widget.h"
#include "ui/kit/progress_dialog.h"
#include "ui/kit/single_item_card_widget.h"
#include "ui/kit/star_counter_widget.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

class TestSharedPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void elements_data();
    void elements();
    void notices_data();
    void notices();

private:
    QImage save(QWidget *widget, const QString &name);
    QWidget *page();

    QTemporaryDir m_dir;
    fake::FakeBackend m_backend;
    // Stays empty when the variable is not set; save() then writes no files.
    QString m_out;
    // Rebuilt by init for every data row. The notice host and the navigator are created for this
    // window and must not be used after cleanup has reset it.
    std::unique_ptr<QWidget> m_window;
    NoticeHost *m_notices = nullptr;
    Navigator *m_navigator = nullptr;
};

void TestSharedPictures::initTestCase()
{
    QVERIFY(!m_backend.start().isEmpty());
    widget_test::prepare(m_dir, m_backend.rootUrl().toUtf8());
    m_out = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!m_out.isEmpty())
        QDir().mkpath(m_out);
    // All pictures show the logged-out state, which also fits the login prompt at the end of
    // elements().
    obtainController<DashboardController>()->loggedIn.set(false);
}

void TestSharedPictures::cleanupTestCase()
{
    // The theme is process-wide, and the loop in notices() leaves the dark one applied.
    Themes::apply(ThemeMode::Light);
    m_backend.stop();
}

void TestSharedPictures::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 1000);
    m_window->setAutoFillBackground(true);
    m_notices = new NoticeHost(m_window.get(), m_window.get());
    // Takes the notice host, so it has to be created after it.
    m_navigator = new Navigator(m_window.get(), m_notices, Locator::instance(), m_window.get());
}

void TestSharedPictures::cleanup()
{
    m_window.reset();
}

// Creates an empty page, puts it on the navigator and shows the window. The page has no parent
// here; push() receives it, and the caller only fills it. A second call in the same row puts a new
// page on top of the first.
QWidget *TestSharedPictures::page()
{
    auto *p = new QWidget;
    // A child widget is transparent by default; with this, the page paints its own background from
    // the palette.
    p->setAutoFillBackground(true);
    m_navigator->push(p);
    m_window->show();
    return p;
}

// Returns the picture even when no folder is set, because the colour checks need it in either
// case.
QImage TestSharedPictures::save(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    if (!m_out.isEmpty())
        image.save(QDir(m_out).filePath(name + u".png"_s));
    return image;
}

namespace {

// How many distinct colours a picture has: a blank element has one or two.
int colourCount(const QImage &image)
{
    // Looks at every second pixel in both directions, a quarter of them all: 225000 for a window
    // of 900 by 1000. Lines one pixel wide can be missed, so use it only against low thresholds. A
    // null image gives 0.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

void TestSharedPictures::elements_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::newRow("light") << ThemeMode::Light;
    QTest::newRow("dark") << ThemeMode::Dark;
}

void TestSharedPictures::elements()
{
    QFETCH(ThemeMode, mode);
    // Applied before any widget is built, so that everything is created in the theme under test.
    Themes::apply(mode);
    const QString suffix = mode == ThemeMode::Dark ? u"-dark"_s : u"-light"_s;
    QWidget *p = page();
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new AppBarWidget(AppBarOptions{.showSearch = true, .goToSearch = true, .showFilterBtn = true}, p);
    layout->addWidget(bar);

    auto *cards = new QWidget(p);
    cards->setFixedHeight(260);
    auto *row = new QHBoxLayout(cards);
    row->setSpacing(18);
    // Keeps its %1 open; arg() returns a new string, so each card fills in its own number.
    const QString picture = m_backend.rootUrl() + u"/uploads/courses/%1.png"_s;
    row->addWidget(new SingleItemCardWidget(
        true, picture.arg(1), u"Modern Web Development with a Long Title That Wraps"_s, u"Jane Doe"_s, [] {},
        100, 79.5, cards));
    row->addWidget(new SingleItemCardWidget(
        true, picture.arg(2), u"Data Science"_s, u"John Roe"_s, [] {}, 45, 0, cards));
    row->addWidget(new SingleItemCardWidget(
        true, picture.arg(3), u"Free Intro"_s, std::nullopt, [] {}, 0, 0, cards));
    // A local file address, which NetworkImageLoader refuses, so this card has to be drawn without
    // its picture.
    row->addWidget(new SingleItemCardWidget(
        false, u"file:///etc/hosts"_s, u"My Quiz"_s, u"Teacher"_s, [] {}, 9, 0, cards));
    row->addStretch();
    layout->addWidget(cards);

    auto *stars = new QWidget(p);
    auto *starRow = new QHBoxLayout(stars);
    // Covers an empty row, rows with a half star, and rows with only whole stars.
    for (double rating : {0.0, 2.5, 3.0, 4.5, 5.0})
        starRow->addWidget(new StarCounterWidget(rating, 20, QColor::fromRgba(0xfff4c150), stars));
    starRow->addStretch();
    layout->addWidget(stars);

    auto *skeleton = new LoadingSkeletonItemWidget(p);
    layout->addWidget(skeleton);

    auto *chapters = new QWidget(p);
    auto *chapterRow = new QHBoxLayout(chapters);
    // Each call makes its own lesson label, without a parent, and hands it to the new card, so the
    // two cards share no content.
    const auto chapter = [chapters](const QString &title) {
        auto *lesson = new QLabel(u"   Lesson 1 — Introduction"_s);
        lesson->setFixedHeight(36);
        return new CustomExpansionTileCard(
            new QLabel(title), {lesson}, [](bool) {}, {}, chapters);
    };
    auto *collapsed = chapter(u"Chapter 1: Basics"_s);
    auto *expanded = chapter(u"Chapter 2: Going Further"_s);
    chapterRow->addWidget(collapsed);
    chapterRow->addWidget(expanded);
    layout->addWidget(chapters);
    layout->addStretch();

    m_window->show();
    // The expansion below is started only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    expanded->toggleExpansion();
    // The value reaches 1.0 when the expansion has finished; a picture taken earlier would show
    // the card half open.
    QTRY_COMPARE(expanded->controllerValue(), 1.0);
    // Only the first picture widget is awaited. The pause after it gives the other cards time to
    // load and repaint.
    QTRY_VERIFY_WITH_TIMEOUT(cards->findChildren<NetworkImageWidget *>().constFirst()->state() ==
                                 NetworkImageWidget::State::Loaded,
                             5000);
    QTest::qWait(200);

    // The limits follow the content: photographs bring many colours, so the cards must exceed 50,
    // while the plain shapes of the skeleton need only more than 2.
    QVERIFY(colourCount(save(bar, u"top-bar"_s + suffix)) > 4);
    QVERIFY(colourCount(save(cards, u"course-cards"_s + suffix)) > 50);
    const QImage starPicture = save(stars, u"stars"_s + suffix);
    QVERIFY(colourCount(starPicture) > 4);
    QVERIFY(colourCount(save(skeleton, u"skeleton"_s + suffix)) > 2);
    const QImage chapterPicture = save(chapters, u"expansion-cards"_s + suffix);
    // The expanded header is filled with the primary colour.
    const QPoint headerPoint =
        expanded->header()->mapTo(chapters, QPoint(4, expanded->header()->height() / 2));
    // The picture was grabbed from chapters, so the point is mapped from the header into its
    // coordinates. It lies 4 pixels from the left edge at half height, (4, 24) for a header 48
    // high. rgb() leaves transparency out of the comparison.
    QCOMPARE(chapterPicture.pixelColor(headerPoint).rgb(), Themes::current().primaryColor.rgb());
    save(m_window.get(), u"window"_s + suffix);

    // The dialogs.
    ProgressDialog progress(p);
    // The second colour is black with an alpha of 178 out of 255, about 70 percent.
    progress.show(Themes::current().cardColor, QColor(0, 0, 0, 178), u"Downloading"_s, [] {});
    progress.update(42);
    QTest::qWait(50);
    save(m_window.get(), u"progress-dialog"_s + suffix);
    progress.close();
    // Closing may take a few turns of the event loop. Waiting here keeps this dialog out of the
    // next picture.
    QTRY_VERIFY(!progress.isShowing);

    auto *content = new QLabel(u"Do you want to leave the Quiz?"_s);
    content->setAlignment(Qt::AlignCenter);
    auto *question = new CustomAlertDialog(
        u"Warning"_s, [] {}, [] {}, content, Qt::red);
    m_navigator->showDialog(question);
    QTest::qWait(50);
    save(m_window.get(), u"alert-dialog"_s + suffix);
    // Must come before the login prompt, or both dialogs would be in its picture.
    m_navigator->closeModal(question);

    // No navigator is passed, so the box has to find the current one itself. It stays open, and
    // cleanup ends it together with the window.
    CustomAlertBox::showLoginAlertDialog(u"Login"_s, u"You are not Logged In"_s, u"Login"_s);
    QTest::qWait(50);
    save(m_window.get(), u"login-prompt"_s + suffix);
}

void TestSharedPictures::notices_data()
{
    // The number is passed on to widget_test::showNotice, which chooses the type of notice by it,
    // so the rows must keep to its numbering.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("success") << 0 << u"notice-success"_s;
    QTest::newRow("error") << 1 << u"notice-error"_s;
    QTest::newRow("warning") << 2 << u"notice-warning"_s;
    QTest::newRow("success at the bottom") << 3 << u"notice-success-bottom"_s;
}

void TestSharedPictures::notices()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    // Both themes run inside one row, so the theme goes into the file name to keep the second
    // picture from replacing the first.
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        Themes::apply(mode);
        // A new page for each pass, created after the theme change.
        page();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        widget_test::showNotice(kind, u"COURSE ADDED TO CART"_s);
        // Lets the event loop show the notice before the window is grabbed.
        QTest::qWait(30);
        const QImage picture =
            save(m_window.get(), name + (mode == ThemeMode::Dark ? u"-dark"_s : u"-light"_s));
        // The page itself is empty, so passing this limit depends on the notice being drawn.
        QVERIFY(colourCount(picture) > 4);
    }
}

QTEST_MAIN(TestSharedPictures)
#include "test_shared_pictures.moc"
