/*
 * Converts saved billing addresses between JSON and MyAddress: myAddressFromJson hands the list
 * entries to fromJson, and toJson writes the same keys back. The round trip is not exact for city,
 * since a missing or null city is read as the text "null" and written as that text. integerId is
 * the strict view of the raw id for callers that need a number.
 */
#include "models/cart/my_address.h"

#include <limits>

using namespace Qt::StringLiterals;
using json::orNull;

Decoded<MyAddress> MyAddress::fromJson(const Json &j, const json::Path &at)
{
    MyAddress a;
    json::Reader rd(j, at);
    rd.any("id", a.id)
        .text("tracking_id", a.trackingId)
        .any("user_id", a.userId)
        .text("first_name", a.firstName)
        .text("last_name", a.lastName)
        .text("company_name", a.companyName)
        .object("country", a.country, &Country::fromJson)
        .text("address1", a.address1)
        .text("address2", a.address2)
        .textOf("city", a.city, u"null"_s)
        .text("zip_code", a.zipCode)
        .text("phone", a.phone)
        .text("email", a.email)
        .text("details", a.details)
        .any("payment_method", a.paymentMethod);
    return rd.finish(std::move(a));
}

Json MyAddress::toJson() const
{
    return Json{{"id", id},
                {"tracking_id", orNull(trackingId)},
                {"user_id", userId},
                {"first_name", orNull(firstName)},
                {"last_name", orNull(lastName)},
                {"company_name", orNull(companyName)},
                {"country", country ? country->toJson() : Json()},
                {"address1", orNull(address1)},
                {"address2", orNull(address2)},
                {"city", city},
                {"zip_code", orNull(zipCode)},
                {"phone", orNull(phone)},
                {"email", orNull(email)},
                {"details", orNull(details)},
                {"payment_method", paymentMethod}};
}

std::optional<int> MyAddress::integerId() const
{
    // The number 7 passes, but the text "7" and the float 7.0 do not.
    if (!id.is_number_integer())
        return std::nullopt;
    const auto value = id.get<qint64>();
    // The value is held in 64 bits while the limits are compared, before narrowing: 3000000000 is
    // above 2147483647 and gives nothing instead of being cut to a wrong int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

Decoded<QList<MyAddress>> myAddressFromJson(const QByteArray &text)
{
    return json::decodeListText(text, &MyAddress::fromJson);
}
