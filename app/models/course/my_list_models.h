#pragma once

#include "core/json/reader.h"

#include <QString>

// A card of the student's own courses, with the share completed; defaults fill missing values.
struct MyCourseModel {
    int id = 0;
    QString title;
    QString image;
    QString thumbnail;
    double price = 0.0;
    double discountPrice = 0.0;
    double purchasePrice = 0.0;
    QString assignedInstructor;
    int totalCompletePercentage = 0;

    static Decoded<MyCourseModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// A card of the student's own live classes; the purchase price comes before the discount price.
struct MyClassModel {
    int id = 0;
    QString title;
    QString image;
    QString thumbnail;
    double price = 0.0;
    double purchasePrice = 0.0;
    double discountPrice = 0.0;
    QString assignedInstructor;

    static Decoded<MyClassModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// A card of the student's own quizzes; `id` is what the quiz details request loads.
struct MyQuizModel {
    int id = 0;
    int quizId = 0;
    QString title;
    QString image;
    QString thumbnail;
    double price = 0.0;
    double discountPrice = 0.0;
    double purchasePrice = 0.0;
    QString assignedInstructor;

    static Decoded<MyQuizModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
