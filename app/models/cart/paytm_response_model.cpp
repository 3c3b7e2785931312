/*
 * Maps the nested PayTM order answer to structs and back, with a fromJson and toJson pair per
 * level: PayTMResponseModel holds Paytm, which holds Head and Body, and Body holds ResultInfo. A
 * parent hands its child's fromJson to the reader. Encoding treats absent values in two ways: a
 * missing text or flag is written as null, while a missing nested record leaves its key out.
 */
#include "models/cart/paytm_response_model.h"

using json::orNull;

namespace {

// The PayTM records leave an absent nested record out instead of writing null.
template <class T> void putIfPresent(Json &out, const char *key, const std::optional<T> &record)
{
    if (record)
        out[key] = record->toJson();
}

} // namespace

namespace paytm {

Decoded<Head> Head::fromJson(const Json &j, const json::Path &at)
{
    Head h;
    json::Reader rd(j, at);
    rd.text("responseTimestamp", h.responseTimestamp)
        .text("version", h.version)
        .text("signature", h.signature);
    return rd.finish(std::move(h));
}

Json Head::toJson() const
{
    return Json{
        {"responseTimestamp", orNull(responseTimestamp)},
        {"version", orNull(version)},
        {"signature", orNull(signature)},
    };
}

Decoded<ResultInfo> ResultInfo::fromJson(const Json &j, const json::Path &at)
{
    ResultInfo r;
    json::Reader rd(j, at);
    rd.text("resultStatus", r.resultStatus).text("resultCode", r.resultCode).text("resultMsg", r.resultMsg);
    return rd.finish(std::move(r));
}

Json ResultInfo::toJson() const
{
    return Json{
        {"resultStatus", orNull(resultStatus)},
        {"resultCode", orNull(resultCode)},
        {"resultMsg", orNull(resultMsg)},
    };
}

Decoded<Body> Body::fromJson(const Json &j, const json::Path &at)
{
    Body b;
    json::Reader rd(j, at);
    rd.object("resultInfo", b.resultInfo, &ResultInfo::fromJson)
        .text("txnToken", b.txnToken)
        .boolean("isPromoCodeValid", b.isPromoCodeValid)
        .boolean("authenticated", b.authenticated);
    return rd.finish(std::move(b));
}

Json Body::toJson() const
{
    // For a Body with nothing set the result has txnToken, isPromoCodeValid and authenticated as
    // null, and no resultInfo key.
    Json out = Json::object();
    putIfPresent(out, "resultInfo", resultInfo);
    out["txnToken"] = orNull(txnToken);
    out["isPromoCodeValid"] = orNull(isPromoCodeValid);
    out["authenticated"] = orNull(authenticated);
    return out;
}

} // namespace paytm

Decoded<Paytm> Paytm::fromJson(const Json &j, const json::Path &at)
{
    Paytm p;
    json::Reader rd(j, at);
    rd.object("head", p.head, &paytm::Head::fromJson).object("body", p.body, &paytm::Body::fromJson);
    return rd.finish(std::move(p));
}

Json Paytm::toJson() const
{
    // Starting from an object matters here: with both records absent nothing is added, and a
    // default Json would come out as null instead of {}.
    Json out = Json::object();
    putIfPresent(out, "head", head);
    putIfPresent(out, "body", body);
    return out;
}

Decoded<PayTMResponseModel> PayTMResponseModel::fromJson(const Json &j, const json::Path &at)
{
    PayTMResponseModel m;
    json::Reader rd(j, at);
    rd.boolean("success", m.success).object("paytm", m.paytm, &Paytm::fromJson).text("message", m.message);
    return rd.finish(std::move(m));
}

// In this method a plain paytm is the member, not the namespace of the same name.
Json PayTMResponseModel::toJson() const
{
    Json out = Json::object();
    out["success"] = orNull(success);
    putIfPresent(out, "paytm", paytm);
    out["message"] = orNull(message);
    return out;
}
