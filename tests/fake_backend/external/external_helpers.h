#pragma once

// Small pieces the stand-ins of payment services share.

#include "external/external_service.h"

#include <QByteArray>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace fake::external {

using Json = nlohmann::ordered_json;

// An application/x-www-form-urlencoded body ("+" is a blank); a later field wins.
inline QHash<QString, QString> formFields(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype at = pair.indexOf('=');
        const auto decode = [](QByteArray text) {
            // Blanks are restored before the percent-decoding, so an encoded plus survives:
            // "a%2Bb+c" gives "a+b c".
            return QUrl::fromPercentEncoding(text.replace('+', ' '));
        };
        // Only the first "=" splits, so "a=b=c" gives a the value "b=c"; a pair without "=" is
        // kept with a null value.
        fields.insert(decode(pair.left(at < 0 ? pair.size() : at)), at < 0 ? QString() : decode(pair.mid(at + 1)));
    }
    return fields;
}

inline ExternalAnswer jsonAnswer(int status, const Json &body)
{
    return ExternalAnswer{status, "application/json", body.dump(), {}};
}

// The title is escaped but body goes in as markup, so the caller escapes any text it puts there.
inline ExternalAnswer htmlAnswer(const QString &title, const QString &body)
{
    return ExternalAnswer{200, "text/html; charset=utf-8",
                          QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                         "<style>body{font-family:sans-serif;margin:2em}a,button{display:block;"
                                         "margin:1em 0;font-size:1.1em}</style></head><body><h1>%1</h1>%2</body></html>")
                              .arg(title.toHtmlEscaped(), body)
                              .toStdString(),
                          {}};
}

inline ExternalAnswer redirectAnswer(const QString &location)
{
    return ExternalAnswer{302, "text/plain", "", {{"Location", location.toStdString()}}};
}

inline QString randomId(const QString &prefix, int length = 24)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id = prefix;
    // sizeof counts the closing NUL, hence the - 1: the index runs from 0 to 61.
    for (int i = 0; i < length; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return id;
}

inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace fake::external
