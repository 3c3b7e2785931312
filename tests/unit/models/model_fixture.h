#pragma once

#include "core/json/json.h"

#include <QByteArray>
#include <QString>
#include <QTest>

// `base` with the value at the JSON pointer replaced by the JSON text `value`, or removed when
// `value` is empty; decoder tests start from one valid fixture and change a single value.
inline Json patched(Json base, const QByteArray &pointer, const QByteArray &value)
{
    if (pointer.isEmpty())
        return base;
    const Json::json_pointer at(pointer.toStdString());
    if (value.isEmpty())
        base[at.parent_pointer()].erase(at.back());
    else
        base[at] = Json::parse(value.toStdString());
    return base;
}

// Tables whose cases patch one value of a fixture (see patched): either the decode must fail
// at `path`, or it must pass and the encoder must write `expected` at the pointer `written`.
inline void failureColumns()
{
    QTest::addColumn<QByteArray>("pointer");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("path");
}
inline void failureRow(const char *name, const char *pointer, const char *value, const char *path)
{
    QTest::newRow(name) << QByteArray(pointer) << QByteArray(value) << QString::fromUtf8(path);
}
inline void valueColumns()
{
    QTest::addColumn<QByteArray>("pointer");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
}
inline void valueRow(const char *name, const char *pointer, const char *value, const char *written,
                     const char *expected)
{
    QTest::newRow(name) << QByteArray(pointer) << QByteArray(value) << QByteArray(written)
                        << QByteArray(expected);
}
