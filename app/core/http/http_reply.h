#pragma once

#include "core/http/envelope.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "core/json/reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One answer of the backend as it came: status, body, or why there was none.
struct HttpReply {
    // The HTTP status; 0 when no answer came.
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
    // Why no usable answer came (no connection, TLS failure, refused redirect); empty otherwise.
    QString error;

    // The body parsed ahead of time, off the UI thread, for large answers of any status. The
    // first document() (or json(), jsonWhateverStatus()...) takes it over without a copy (a copy
    // of a large document costs as much as parsing); later calls, on this reply or a copy of it,
    // parse the body again. message() only reads it.
    struct Parsed {
        std::optional<Decoded<Json>> document;
    };
    std::shared_ptr<Parsed> parsed;

    bool answered() const { return error.isEmpty(); }
    // The envelope's "message" when the body is a JSON object with a text there; else empty.
    QString message() const;

    // The body as JSON, whatever the status: the document parsed ahead of time when there is one,
    // else parsed now. Readers of a body go through here rather than parsing `body` themselves.
    Decoded<Json> document() const;

    // The whole body as JSON: Ok only for status 200 and a body that parses.
    Result<Json> json() const;
    // The whole body as JSON whatever the status, for the calls that read refusals too: Error
    // only when no answer came or it is not JSON.
    Result<Json> jsonWhateverStatus() const;
    // The body parsed first: Ok for status 200, NoResult(status, the message read with
    // envelope::MessageRule::AnyValue) for any other, Error when no answer came or it is not JSON,
    // whatever the status (json() calls that one a NoResult).
    Result<Json> jsonOrRefusal() const;
    // The answer to a form the student sent (a review, a question, a comment).
    envelope::FormAnswer formAnswer() const;

    // The whole body decoded by a model decoder: reply.decode(&QuizStartModel::fromJson).
    template <class F> Result<json::detail::RecordOfDecoder<F>> decode(F &&decoder) const
    {
        return decoded<json::detail::RecordOfDecoder<F>>(
            [&](const Json &body) { return decoder(body, json::Path()); });
    }
    // The envelope's "data" decoded by a model decoder: reply.decodeData(&CourseMain::fromJson).
    template <class F> Result<json::detail::RecordOfDecoder<F>> decodeData(F &&decoder) const
    {
        return decoded<json::detail::RecordOfDecoder<F>>(
            [&](const Json &body) { return decoder(dataOf(body), dataPath()); });
    }
    // The envelope's "data" as a list of records, in the server's order; a "data" that is no
    // list, or one element that fails, makes it an Error.
    template <class F> Result<QList<json::detail::RecordOfDecoder<F>>> decodeDataList(F &&decoder) const
    {
        return decoded<QList<json::detail::RecordOfDecoder<F>>>(
            [&](const Json &body) { return json::decodeList(dataOf(body), dataPath(), decoder); });
    }

private:
    static const Json &dataOf(const Json &body);
    static json::Path dataPath();

    // Status rule first, then parse, then decode: a decode failure is an Error.
    template <class T, class D> Result<T> decoded(D &&decode) const
    {
        Result<Json> body = json();
        if (!body)
            return Result<T>::failureOf(body);
        // The document is this frame's own and goes with it: its lists go as they are decoded.
        const json::ReleasingDecode releasing;
        Decoded<T> value = decode(*body);
        if (!value)
            return Result<T>::error(value.error().toString(), status);
        return Result<T>::ok(std::move(value).value());
    }
};
