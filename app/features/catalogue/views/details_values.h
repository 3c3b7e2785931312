#pragma once

// How the details pages read prices and ratings.

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace details {

// Whether a JSON amount is the number zero (0 and 0.0; a text never is).
bool isZero(const std::optional<Json> &amount);
// The amount as its JSON value prints (150, 99.5, 150.0); empty when absent.
QString amountText(const std::optional<Json> &amount);
// The average rating given to the stars: the value's text read as a real number, else 0.
double ratingOf(const std::optional<Json> &review);

} // namespace details
