#pragma once

#include "models/course/course_main.h"

#include <QString>

class DashboardController;
class HomeController;
class QWidget;

// The text after the add-to-cart label: the discount price when there is one that is not 0,
// else the price unless it is absent or 0, each followed by a blank and currencySymbol.
QString coursePriceText(const CourseMain &course, const QString &currencySymbol);

// The Description tab (object name "Tab1"): the course's HTML description and the page's one
// action button, which follows the enrolled, in-cart and signed-in state.
QWidget *descriptionWidget(HomeController *home, DashboardController *dashboard, double heightUnit,
                           double widthUnit);
