#pragma once

#include "core/json/json.h"
#include "core/json/reader.h"
#include "models/settings/country.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One saved billing address of the student, as "/my-billing-address" lists it.
struct MyAddress {
    // The order request needs an integer; anything else is kept as sent.
    Json id;
    std::optional<QString> trackingId;
    Json userId;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> companyName;
    std::optional<Country> country;
    std::optional<QString> address1;
    std::optional<QString> address2;
    // The text form of whatever was sent; "null" when it was missing or null.
    QString city;
    std::optional<QString> zipCode;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> details;
    Json paymentMethod;

    static Decoded<MyAddress> fromJson(const Json &j, const json::Path &at = {});
    // The 15 keys in the order they were read.
    Json toJson() const;
    // The id when it is a JSON integer that fits an int.
    std::optional<int> integerId() const;
};

// The JSON text of a list of addresses; one bad entry fails the whole list.
Decoded<QList<MyAddress>> myAddressFromJson(const QByteArray &text);
