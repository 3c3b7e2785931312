/*
 * Turns optional JSON amounts and ratings into a zero test, display text and a number; an absent
 * value gives false, an empty string and 0.
 */
#include "features/catalogue/views/details_values.h"

#include "core/json/reader.h"

namespace details {

bool isZero(const std::optional<Json> &amount)
{
    return amount && amount->is_number() && amount->get<double>() == 0;
}

QString amountText(const std::optional<Json> &amount)
{
    return amount && !amount->is_null() ? json::textOf(*amount) : QString();
}

double ratingOf(const std::optional<Json> &review)
{
    if (!review || review->is_null())
        return 0;
    return json::parseReal(json::textOf(*review)).value_or(0);
}

} // namespace details
