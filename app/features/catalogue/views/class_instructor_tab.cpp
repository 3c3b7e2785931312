/*
 * Lays out the teacher of the current class: a round picture on the left, and beside it the name,
 * headline, stars and the text about them. instructorWidget reads the record once from the
 * controller and instructorRow turns it into widgets, with an empty text or a zero rating for a
 * missing field. Only the HTML text needs its own theme handling, because it is not a StyledLabel.
 */
#include "features/catalogue/views/class_instructor_tab.h"

#include "features/catalogue/controllers/class_controller.h"
#include "ui/html_view.h"
#include "ui/network_image.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/star_counter_widget.h"

#include <QHBoxLayout>
#include <QTextDocument>
#include <memory>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor avatarBackground = QColor::fromRgba(0xffd7598f);
const QColor starColor = QColor::fromRgba(0xffffcf23);

QWidget *instructorRow(const User &instructor)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *avatar = new NetworkImageWidget(row);
    avatar->setObjectName(u"instructorAvatar"_s);
    avatar->setFixedSize(100, 100);
    avatar->setCircular(true);
    avatar->setFit(NetworkImageWidget::Fit::Cover);
    avatar->setBackground(avatarBackground);
    avatar->setFallbackAsset(u"images/person_placeholder.png"_s);
    // A teacher without a picture gives an empty address; the fallback asset is set before it.
    avatar->setUrl(instructor.avatar.value_or(QString()));
    layout->addWidget(avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addSpacing(10);
    StyledLabel *name = CustomText::cartTotal(instructor.name.value_or(QString()));
    name->setObjectName(u"instructorName"_s);
    column->addWidget(name);
    StyledLabel *headline = CustomText::courseStructure(instructor.headline.value_or(QString()));
    headline->setObjectName(u"instructorHeadline"_s);
    column->addWidget(headline);
    column->addSpacing(2);
    auto *stars = new StarCounterWidget(instructor.totalRating.value_or(0), 10, starColor, row);
    stars->setObjectName(u"instructorStars"_s);
    column->addWidget(stars, 0, Qt::AlignLeft);
    column->addSpacing(10);
    // The backend writes "about" as HTML: render it, never show its tags.
    auto *about = new HtmlView(row);
    about->setObjectName(u"instructorAbout"_s);
    about->setFitContent(true);
    // Without this the document's own margin would indent the text against the name and headline
    // above it.
    about->document()->setDocumentMargin(0);
    const auto restyle = [about] {
        // A throwaway label, built only to read the font and colour that the headline style has
        // now; the unique_ptr deletes it when restyle ends.
        const std::unique_ptr<StyledLabel> probe(CustomText::courseStructure(QString()));
        const TextStyle style = probe->textStyle();
        about->setFont(style.font);
        QPalette p = about->palette();
        p.setColor(QPalette::Text, style.color);
        about->setPalette(p);
    };
    restyle();
    // The direct call above styles the text for the present theme; this repeats it when the theme
    // mode changes. The view is passed as the observer because restyle holds a bare pointer to it.
    observe(about, {&Themes::mode()}, restyle);
    about->setHtml(instructor.about.value_or(QString()));
    column->addWidget(about);
    column->addStretch();
    // The stretch gives the column the width that the fixed 100-pixel picture leaves.
    layout->addLayout(column, 1);
    return row;
}

} // namespace

QWidget *instructorWidget(ClassController *classes, double widthUnit)
{
    Q_UNUSED(widthUnit); // the box spans the tab, which is as wide as the window
    auto *tab = new QWidget;
    tab->setObjectName(u"Tab1"_s);
    tab->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(10, 10, 10, 10);
    // Without a record no row is added and the tab keeps only its margins and the stretch.
    if (const std::optional<User> &instructor = classes->classDetails().instructors)
        column->addWidget(instructorRow(*instructor));
    column->addStretch();
    return tab;
}
