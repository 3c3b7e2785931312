/*
 * Lets the route handlers read loosely typed JSON without checking each step. get() answers a
 * shared null for anything absent, and textOf, intOf and realOf turn numbers or numeric text into
 * one C++ type, so a chain of calls over missing data ends in an empty value instead of an
 * exception. The remaining helpers build on these to find entries, read request bodies, handle
 * prices and format times.
 */
#pragma once

// What the store's route groups share: a handler's context and small readers of the JSON data.
// Private to the fake backend: only fake_store.cpp and routes/ include it.

#include "fake_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace fake {

// Holds the request by reference, so a Context must not outlive it. Handlers change the signed-in
// user through the user pointer.
struct Store::Context {
    const RecordedRequest &request;
    QStringList args;
    QUrlQuery query;
    Json *user = nullptr;
    const char *kind = nullptr; // the route's kind of item, where it has one
};

inline const Json nullJson;
inline const char *const localTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Returns a reference into object, or to nullJson, so object must outlive the result; do not pass
// a temporary and keep the reference.
inline const Json &get(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullJson;
    const auto it = object.find(key);
    return it == object.end() ? nullJson : *it;
}

inline QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    return {};
}

// Text such as "12" counts as a number. Null, "abc" or "1.5" give nullopt, which leaves the
// fallback to each caller.
inline std::optional<int> intOf(const Json &value)
{
    if (value.is_number_integer())
        return value.get<int>();
    bool ok = false;
    const int n = textOf(value).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

inline double realOf(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    return textOf(value).toDouble();
}

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

inline Json *findById(Json &list, int id)
{
    for (Json &entry : list) {
        if (intOf(get(entry, "id")) == id)
            return &entry;
    }
    return nullptr;
}

// The cast only reuses the search above, which changes nothing, and the result is const again.
inline const Json *findById(const Json &list, int id)
{
    return findById(const_cast<Json &>(list), id);
}

// An empty list gives 1, and ids 2 and 7 give 8; gaps are not filled.
inline int nextIdIn(const Json &list)
{
    int highest = 0;
    for (const Json &entry : list)
        highest = std::max(highest, intOf(get(entry, "id")).value_or(0));
    return highest + 1;
}

inline QString formField(const RecordedRequest &request, const char *name)
{
    for (const FormField &f : request.fields) {
        if (f.name == QLatin1String(name) && f.fileName.isEmpty())
            return QString::fromUtf8(f.value);
    }
    return {};
}

// Parsing without exceptions marks bad input as discarded, so broken JSON and a non-object such as
// [1] both give nullopt.
inline std::optional<Json> jsonBody(const RecordedRequest &request)
{
    Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

// A missing or zero discount means none: price 50 with discount 0 costs 50, with discount 40 it
// costs 40.
inline double effectivePrice(const Json &item)
{
    const double discount = realOf(get(item, "discount_price"));
    return discount > 0 ? discount : realOf(get(item, "price"));
}

// The backend writes money with thousands separators, which clients must cope with.
inline QString formatAmount(double amount)
{
    return QLocale(QLocale::English).toString(amount, 'f', 2);
}

inline QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

inline QString newTracking()
{
    return QStringLiteral("TRK") + randomText(6).toUpper();
}

// Money is summed in cents so that 19.99 + 0.01 is exactly 20.
inline qint64 centsOf(const Json &amount)
{
    // Rounding matters: 19.99 * 100 falls just under 1999 in a double, and truncation would lose a
    // cent.
    return std::llround(realOf(amount) * 100);
}

inline QString nowLocal()
{
    return QDateTime::currentDateTime().toString(QLatin1String(localTimeFormat));
}

inline QString nowUtc()
{
    // Qt gives milliseconds; the literal 000 after them pads the fraction to six digits, as in
    // 05.123000Z.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

inline std::string fileContentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"gif")
        return "image/png"; // every picture is drawn as a PNG whatever its name says
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"zip")
        return "application/zip";
    return "application/octet-stream";
}

} // namespace fake
