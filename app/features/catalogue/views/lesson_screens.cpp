/*
 * Creates the screens for video and PDF lessons through factories that the rest of the program can
 * set. yqPlayer and pdfViewPage call the factory set for them, or else build a LessonStandInPage,
 * which shows the title and a back button and carries the lesson's data as properties. Factories
 * are looked up at each call, so a change affects only pages made afterwards.
 */
#include "features/catalogue/views/lesson_screens.h"

#include "ui/navigator.h"
#include "ui/kit/tap_area.h"
#include "ui/kit/themed_text.h"
#include "ui/kit/reading_direction.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LessonStandInPage::LessonStandInPage(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(themedText(title, [](const Theme &theme) { return roleStyle(theme, theme.titleMedium); }))
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 0);
    auto *bar = new QHBoxLayout;
    auto *back = new TapArea(this);
    back->setObjectName(QStringLiteral("lessonBackButton"));
    auto *backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->addWidget(
        iconLabel(backArrowGlyph(), 20, [](const Theme &theme) { return theme.colorOf(theme.titleMedium); }));
    connect(back, &QAbstractButton::clicked, this, [] {
        // The Navigator is looked up at the click, so the page can be built without one; the
        // button then does nothing.
        if (Navigator *navigator = Navigator::instance())
            navigator->back();
    });
    bar->addWidget(back);
    bar->addSpacing(10);
    m_title->setMaxLines(1);
    bar->addWidget(m_title, 1);
    // A layout has no fixed height of its own, so the bar sits in a widget that is held at 56.
    auto *barHolder = new QWidget(this);
    barHolder->setFixedHeight(56);
    barHolder->setLayout(bar);
    column->addWidget(barHolder);
    column->addStretch();
}

QString LessonStandInPage::title() const
{
    return m_title->text();
}

namespace lesson_screens {

namespace {

std::function<QWidget *(const VideoLesson &)> &videoPlayerFactory()
{
    // A local static is created on first use, so a setter may run during start-up of other files.
    // The reference lets the setter replace the stored function.
    static std::function<QWidget *(const VideoLesson &)> factory;
    return factory;
}

PdfScreen &pdfScreen()
{
    static PdfScreen make;
    return make;
}

} // namespace

void setVideoPlayerFactory(std::function<QWidget *(const VideoLesson &)> factory)
{
    videoPlayerFactory() = std::move(factory);
}

void setPdfScreen(PdfScreen make)
{
    pdfScreen() = std::move(make);
}

QWidget *yqPlayer(const VideoLesson &lesson)
{
    if (const auto &factory = videoPlayerFactory())
        return factory(lesson);
    auto *page = new LessonStandInPage(lesson.title);
    page->setObjectName(QStringLiteral("yqPlayer"));
    // The values are set as properties so that they can be read from the page by name.
    page->setProperty("videoUrl", lesson.videoUrl);
    page->setProperty("watermarkText", lesson.watermarkText);
    // Not "locale": QWidget has a property of that name.
    page->setProperty("playerLocale", lesson.locale);
    return page;
}

QWidget *pdfViewPage(const PdfLesson &lesson)
{
    if (pdfScreen())
        return pdfScreen()(lesson);
    auto *page = new LessonStandInPage(lesson.title);
    page->setObjectName(QStringLiteral("pdfViewPage"));
    page->setProperty("url", lesson.url);
    return page;
}

} // namespace lesson_screens
