#pragma once

#include "core/json/reader.h"

#include <QList>
#include <QString>

#include <optional>

// One entry of a country, state or city picker. An empty AllCountry stands for nothing selected.
struct AllCountry {
    std::optional<QString> name;
    std::optional<int> id;

    static Decoded<AllCountry> fromJson(const Json &j, const json::Path &at = {});
};

// The entries of a country, state or city list; absent until a list has been decoded.
struct CountryList {
    std::optional<QList<AllCountry>> countries;

    // `j` is the JSON list itself; one bad entry fails the whole list.
    static Decoded<CountryList> fromJson(const Json &j, const json::Path &at = {});
};

// The full country record inside a billing address.
struct Country {
    Json id;
    std::optional<QString> name;
    std::optional<QString> iso3;
    std::optional<QString> iso2;
    std::optional<QString> phonecode;
    std::optional<QString> currency;
    std::optional<QString> capital;
    Json activeStatus;

    static Decoded<Country> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
