#pragma once

#include "core/json/json.h"

#include <QList>

#include <memory>
#include <optional>

// Encoding of records held inside other records, for their toJson.
namespace json {

// An absent nested record (std::optional or std::shared_ptr) goes out as null.
template <class Holder> Json nestedOrNull(const Holder &record)
{
    return record ? record->toJson() : Json();
}

// An absent list goes out as [], not null: this is how the details records are written back.
template <class T> Json listOrEmpty(const std::optional<QList<T>> &items)
{
    Json out = Json::array();
    if (!items)
        return out;
    for (const T &item : *items) {
        if constexpr (requires { item->toJson(); })
            out.push_back(nestedOrNull(item));
        else
            out.push_back(item.toJson());
    }
    return out;
}

// An absent list goes out as null: this is how the quiz records write their lists back.
template <class T> Json listOrNull(const std::optional<QList<T>> &items)
{
    return items ? listOrEmpty(items) : Json();
}

} // namespace json
