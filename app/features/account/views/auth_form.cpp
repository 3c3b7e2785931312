/*
 * Assembles the scrolling form used for signing in and registering, and swaps a form for a spinner
 * while a flag is true. The build function creates the widgets with empty texts and returns
 * pointers to those the caller must fill and connect. The caller then hands the returned list to a
 * LoadingSwitch, which adopts it and follows the flag from then on.
 */
#include "features/account/views/auth_form.h"

#include "ui/network_image.h"
#include "ui/kit/connection_checker_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int pictureSize = 70;
constexpr int buttonHeight = 48;

StyledLabel::Resolver titleMediumAt(int pixelSize)
{
    return [pixelSize](const Theme &theme) {
        // The theme is const, so the size is changed on a copy; the colour is still looked up with
        // the theme's own role.
        TextRole role = theme.titleMedium;
        role.pixelSize = pixelSize;
        return TextStyle{role.font(), theme.colorOf(theme.titleMedium)};
    };
}

} // namespace

LoadingSwitch::LoadingSwitch(const Rx<bool> &loading, QWidget *content, QWidget *parent)
    : QStackedWidget(parent)
{
    // The order of adding fixes the indexes: content is 0 and the spinner page 1, which follow and
    // isShowingIndicator both rely on.
    addWidget(content);
    auto *indicatorPage = new QWidget;
    indicatorPage->setObjectName(u"formIndicator"_s);
    auto *layout = new QVBoxLayout(indicatorPage);
    layout->addWidget(new ProgressSpinner(24), 0, Qt::AlignCenter);
    addWidget(indicatorPage);

    const Rx<bool> *source = &loading;
    const auto follow = [this, source] { setCurrentIndex(source->value() ? 1 : 0); };
    observe(this, {&loading}, follow);
    // Covers a flag that is already true when the switch is built.
    follow();
}

namespace auth_form {

Form build(const QList<QWidget *> &rows, const QString &buttonName, const QString &linkName)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto *picture = new QLabel;
    picture->setObjectName(u"signInPicture"_s);
    picture->setFixedSize(pictureSize, pictureSize);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(assetPath(u"images/signin_img.png"_s)));
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto *heading = new StyledLabel(QString(), titleMediumAt(24));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    for (QWidget *row : rows)
        layout->addWidget(row);

    auto *button = new QPushButton;
    button->setObjectName(buttonName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(buttonHeight);
    const auto restyle = [button] {
        const Theme &theme = Themes::current();
        QFont font = theme.labelLarge.font();
        font.setPixelSize(16);
        button->setFont(font);
        button->setStyleSheet(
            u"QPushButton { background-color: %1; color: white; border: none; border-radius: 5px; }"_s.arg(
                theme.primaryColor.name()));
    };
    observe(button, {&Themes::mode()}, restyle);
    restyle();
    layout->addWidget(button);

    auto *link = new LinkButton(QString(), 16);
    link->setObjectName(linkName);
    link->setAlignment(Qt::AlignCenter);
    layout->addWidget(link, 0, Qt::AlignHCenter);
    // Takes up the spare height, so a short form stays at the top.
    layout->addStretch();

    auto *list = new QScrollArea;
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWidget(content);
    // The list lies on the page's own background, not on a panel of its own.
    list->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this property on, so it has to be switched off after that call.
    content->setAutoFillBackground(false);
    return Form{list, heading, button, link};
}

} // namespace auth_form
