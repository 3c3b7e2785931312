#pragma once

#include "models/course/course_model.h"

#include <functional>

class QWidget;
class SingleItemCardWidget;

// A catalogue course card with the price badge, named for automation; withInstructor false
// leaves the instructor line empty.
SingleItemCardWidget *courseCard(const Course &course, bool withInstructor, std::function<void()> onTap,
                                 QWidget *parent = nullptr);
