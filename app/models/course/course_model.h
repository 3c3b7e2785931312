#pragma once

#include "core/json/reader.h"

#include <QString>

// A card of the catalogue lists: a course, a live class or a quiz. Missing values get defaults
// so that a card can always be drawn; there is no encoder.
struct Course {
    int id = 0;
    QString title;
    QString image;
    double price = 0.0;
    double discountPrice = 0.0;
    QString assignedInstructor;

    static Decoded<Course> fromJson(const Json &j, const json::Path &at = {});
};
