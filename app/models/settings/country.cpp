/*
 * Decodes the entries of country, state and city pickers, singly or as a list, and the full
 * country record. Only the full record can be written back to JSON.
 */
#include "models/settings/country.h"

using json::orNull;

Decoded<AllCountry> AllCountry::fromJson(const Json &j, const json::Path &at)
{
    AllCountry c;
    json::Reader rd(j, at);
    // id is marked Required, which sets a decoded entry apart from the empty AllCountry.
    rd.text("name", c.name).integerFromText("id", c.id, json::Required);
    return rd.finish(std::move(c));
}

Decoded<CountryList> CountryList::fromJson(const Json &j, const json::Path &at)
{
    auto countries = json::decodeList(j, at, &AllCountry::fromJson);
    // The error is passed on, so countries is set only after a complete decode. An empty JSON list
    // gives a present but empty list, unlike a default CountryList.
    if (!countries)
        return countries.error();
    return CountryList{std::move(*countries)};
}

Decoded<Country> Country::fromJson(const Json &j, const json::Path &at)
{
    Country c;
    json::Reader rd(j, at);
    rd.any("id", c.id)
        .text("name", c.name)
        .text("iso3", c.iso3)
        .text("iso2", c.iso2)
        .text("phonecode", c.phonecode)
        .text("currency", c.currency)
        .text("capital", c.capital)
        .any("active_status", c.activeStatus);
    return rd.finish(std::move(c));
}

Json Country::toJson() const
{
    // id and activeStatus are plain Json, already null by default, and so need no orNull.
    return Json{{"id", id},
                {"name", orNull(name)},
                {"iso3", orNull(iso3)},
                {"iso2", orNull(iso2)},
                {"phonecode", orNull(phonecode)},
                {"currency", orNull(currency)},
                {"capital", orNull(capital)},
                {"active_status", activeStatus}};
}
