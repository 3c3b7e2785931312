/*
 * Turns an answer into a Result or a FormAnswer from three facts: whether one came, its status,
 * and whether its body parses. The methods weigh these in different orders, which decides between
 * NoResult and Error. Bodies are read through message() and document(), which prefer the tree
 * parsed ahead of time; copies of a reply share that tree.
 */
#include "core/http/http_reply.h"

#include <utility>

QString HttpReply::message() const
{
    const auto messageOf = [](const Decoded<Json> &answer) {
        return answer ? envelope::message(*answer).value_or(QString()) : QString();
    };
    if (parsed && parsed->document)
        return messageOf(*parsed->document);
    return messageOf(json::parse(body));
}

Decoded<Json> HttpReply::document() const
{
    // The exchange empties the shared holder although the method is const, so a moved-out tree is
    // never read again.
    if (parsed && parsed->document)
        return *std::exchange(parsed->document, std::nullopt);
    return json::parse(body);
}

Result<Json> HttpReply::json() const
{
    if (!answered())
        return Result<Json>::error(error, status);
    // Checked before the parse, so a 404 with an HTML page is NoResult with an empty message, not
    // an Error.
    if (status != 200)
        return Result<Json>::noResult(status, message());
    Decoded<Json> document = this->document();
    if (!document)
        return Result<Json>::error(QStringLiteral("the answer is not JSON: ") + document.error().toString(),
                                   status);
    return Result<Json>::ok(std::move(document).value());
}

Result<Json> HttpReply::jsonWhateverStatus() const
{
    if (!answered())
        return Result<Json>::error(error);
    Decoded<Json> document = this->document();
    if (!document)
        return Result<Json>::error(QStringLiteral("the answer is not JSON: ") + document.error().toString(),
                                   status);
    // Result::ok always records 200, so a parsed 422 answer reports 200 here; the real status
    // stays in this reply.
    return Result<Json>::ok(std::move(document).value());
}

Result<Json> HttpReply::jsonOrRefusal() const
{
    Result<Json> document = jsonWhateverStatus();
    if (document && status != 200)
        return Result<Json>::noResult(status,
                                      envelope::messageText(*document, envelope::MessageRule::AnyValue));
    return document;
}

envelope::FormAnswer HttpReply::formAnswer() const
{
    envelope::FormAnswer answer;
    answer.status = status;
    const Result<Json> document = jsonWhateverStatus();
    if (!document) {
        answer.error = document.message();
        return answer;
    }
    answer.message = envelope::noticeMessage(*document);
    // Nothing but a 200 counts as sent, whatever the body says.
    answer.outcome = envelope::succeeded(status, *document) ? envelope::FormAnswer::Outcome::Accepted
                                                            : envelope::FormAnswer::Outcome::Refused;
    return answer;
}

const Json &HttpReply::dataOf(const Json &body)
{
    return envelope::data(body);
}

json::Path HttpReply::dataPath()
{
    return QStringLiteral("data");
}
