#include "core/http/http_reply.h"

#include <utility>

QString HttpReply::message() const
{
    const Decoded<Json> envelope = json::parse(body);
    if (envelope && envelope->is_object()) {
        const auto it = envelope->find("message");
        if (it != envelope->end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    }
    return {};
}

Result<Json> HttpReply::json() const
{
    if (!answered())
        return Result<Json>::error(error, status);
    if (status != 200)
        return Result<Json>::noResult(status, message());
    Decoded<Json> document = parsed && parsed->document ? *std::exchange(parsed->document, std::nullopt)
                                                        : json::parse(body);
    if (!document)
        return Result<Json>::error(QStringLiteral("the answer is not JSON: ") + document.error().toString(),
                                   status);
    return Result<Json>::ok(std::move(document).value());
}

const Json &HttpReply::dataOf(const Json &body)
{
    static const Json absent;
    if (!body.is_object())
        return absent;
    const auto it = body.find("data");
    return it == body.end() ? absent : *it;
}

json::Path HttpReply::dataPath()
{
    return QStringLiteral("data");
}
