/*
 * Turns a Course into the shared card widget, handing over its picture, title, tap action and both
 * prices; without the instructor it passes nullopt, so the course's own value is not looked at.
 */
#include "features/catalogue/views/course_card.h"

#include "ui/kit/single_item_card_widget.h"

using namespace Qt::StringLiterals;

SingleItemCardWidget *courseCard(const Course &course, bool withInstructor, std::function<void()> onTap,
                                 QWidget *parent)
{
    auto *card = new SingleItemCardWidget(true, course.image, course.title,
                                          withInstructor ? std::optional<QString>(course.assignedInstructor)
                                                         : std::nullopt,
                                          std::move(onTap), course.price, course.discountPrice, parent);
    card->setObjectName(u"courseCard"_s);
    return card;
}
