#pragma once

#include "core/json/reader.h"

#include <QString>

#include <optional>

// A course level of the filter drawer.
struct Level {
    std::optional<QString> title;
    std::optional<int> id;

    static Decoded<Level> fromJson(const Json &j, const json::Path &at = {});
};

// The levels are checked and then dropped: nothing shows them.
struct LevelList {
    // `j` is the JSON list itself; one bad entry fails the whole list.
    static Decoded<LevelList> fromJson(const Json &j, const json::Path &at = {});
};
