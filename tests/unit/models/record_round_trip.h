#pragma once

#include "core/json/reader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTest>

// Decodes text with a record's fromJson and encodes the record again, so that a table of cases
// can name the record and compare what comes back as dumped JSON.
using EncodeAgain = Decoded<Json> (*)(const QByteArray &text);

template <class T> Decoded<Json> encodeAgain(const QByteArray &text)
{
    const Decoded<Json> parsed = json::parse(text);
    if (!parsed)
        return parsed.error();
    const Decoded<T> record = T::fromJson(*parsed);
    if (!record)
        return record.error();
    return record->toJson();
}

inline QByteArray dumped(const Json &j)
{
    return QByteArray::fromStdString(j.dump());
}

// The input encodes as `expected`, and so does the encoder's output decoded again.
inline void checkEncodesTo(EncodeAgain encode, const QByteArray &input, const QByteArray &expected)
{
    const Decoded<Json> encoded = encode(input);
    QVERIFY2(encoded.ok(), qPrintable(encoded ? QString() : encoded.error().toString()));
    QCOMPARE(dumped(*encoded), expected);
    const Decoded<Json> again = encode(dumped(*encoded));
    QVERIFY(again.ok());
    QCOMPARE(dumped(*again), expected);
}

// The decode fails, and the error names the key at `path`.
inline void checkFailsAt(EncodeAgain encode, const QByteArray &input, const QString &path)
{
    const Decoded<Json> encoded = encode(input);
    QVERIFY(!encoded.ok());
    QCOMPARE(encoded.error().path, path);
}
