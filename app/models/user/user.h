#pragma once

#include "core/json/reader.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A position or branch the backend attaches to a user; decoded to validate it, never kept.
struct UserPosition {
    std::optional<QString> name;
    std::optional<QString> group;
    std::optional<QString> code;
    std::optional<int> order;
    std::optional<int> lmsId;

    static Decoded<UserPosition> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// A person: the signed-in student, a course's instructor or a comment's author. Most keys are
// carried as they come; untyped fields are plain Json whose null means absent.
struct User {
    std::optional<int> id;
    Json roleId;
    std::optional<QString> name;
    std::optional<QString> photo;
    // Decoding gives the empty text when missing or null; an empty User leaves it absent.
    std::optional<QString> image;
    std::optional<QString> avatar;
    std::optional<QString> notificationPreference;
    Json isActive;
    std::optional<QString> username;
    std::optional<QString> email;
    // The text of whatever value came ("1", a date, "true").
    std::optional<QString> emailVerify;
    std::optional<QString> headline;
    std::optional<QString> phone;
    Json address;
    Json city;
    Json country;
    Json state;
    Json zip;
    Json dob;
    std::optional<QString> about;
    std::optional<QString> shortDetails;
    Json facebook;
    Json twitter;
    Json linkedin;
    Json instagram;
    Json youtube;
    Json subscribe;
    Json provider;
    Json providerId;
    std::optional<QString> languageId;
    std::optional<QString> languageCode;
    std::optional<QString> languageName;
    Json status;
    Json balance;
    Json currencyId;
    Json specialCommission;
    std::optional<QString> payout;
    std::optional<QString> payoutIcon;
    std::optional<QString> payoutEmail;
    std::optional<QString> referral;
    Json addedBy;
    std::optional<QString> zoomApiKeyOfUser;
    std::optional<QString> zoomApiSerectOfUser;
    Json bankName;
    Json branchName;
    Json bankAccountNumber;
    Json accountHolderName;
    Json bankType;
    Json subscriptionMethod;
    Json subscriptionApiKey;
    Json subscriptionApiStatus;
    std::optional<double> totalRating;
    Json languageRtl;
    std::optional<QString> firstName;
    std::optional<QString> lastName;

    static Decoded<User> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// Parses text that must hold a JSON object (the profile answer's "data" written back as text).
Decoded<User> userFromJson(const QByteArray &text);
Decoded<User> userFromJson(const QString &text);
