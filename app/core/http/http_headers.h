#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

// Request headers keep the order in which they were given.
struct HttpHeader {
    QByteArray name;
    QByteArray value;

    friend bool operator==(const HttpHeader &, const HttpHeader &) = default;
};
using HttpHeaders = QList<HttpHeader>;

// "Authorization: Basic ..." for services that authenticate up front rather than on a challenge.
HttpHeader basicAuthorization(QStringView user, QStringView password);
