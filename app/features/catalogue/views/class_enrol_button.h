#pragma once

#include "models/course/course_main.h"
#include "features/catalogue/views/details_page.h"

class ClassController;
class DashboardController;

// The amount beside "Enroll the Course": currencyText, a blank and the discount price when there
// is one that is not 0, else the price. A guest sees an empty label for an absent or zero price.
QString classPriceLabel(const CourseMain &details, bool guest, const QString &currencyText);

// The Schedule tab's docked button for the class in classes->classDetails: free enrolment, add
// to cart, the way to the cart, or a guest's way to sign in; nothing for an enrolled student.
// It follows the enrolled, in-cart and signed-in state.
void dockClassEnrolButton(FloatingButtonArea *area, ClassController *classes, DashboardController *dashboard,
                          double heightUnit, double widthUnit);
