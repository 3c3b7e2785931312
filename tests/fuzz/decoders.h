#pragma once

#include "core/json/reader.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

// What every decoder must do with any input: return a record or an error, never crash, and
// write only what it reads back: the encoded record decodes again and encodes the same.
namespace fuzz {

[[noreturn]] inline void fail(const char *decoder, const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s: %s %s\n", decoder, what, qPrintable(detail));
    std::abort();
}

template <class T> void encodesAgain(const T &record, const char *name)
{
    if constexpr (requires { record.toJson(); }) {
        const std::string encoded = record.toJson().dump();
        const Decoded<Json> parsed = json::parse(QByteArray::fromStdString(encoded));
        if (!parsed)
            fail(name, "wrote JSON it cannot parse:", QString::fromStdString(encoded));
        const Decoded<T> again = T::fromJson(*parsed);
        if (!again)
            fail(name, "cannot read back what it wrote:", again.error().toString());
        if (again->toJson().dump() != encoded)
            fail(name, "changed on a second round trip:", QString::fromStdString(encoded));
    }
}

template <class T> void decode(const Json &j, const char *name)
{
    if (const Decoded<T> record = T::fromJson(j))
        encodesAgain(*record, name);
    // The same type as the elements of a list, the shape most answers' "data" has.
    if (j.is_array()) {
        if (const auto records = json::decodeList(j, json::Path(), T::fromJson)) {
            for (const T &record : *records)
                encodesAgain(record, name);
        }
    }
}

// Fuzz inputs are bytes; decoders start from parsed JSON.
inline const Decoded<Json> parsed(const uint8_t *data, size_t size)
{
    return json::parse(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz

#define FUZZ_DECODE(Type, j) fuzz::decode<Type>(j, #Type)
