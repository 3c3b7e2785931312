#pragma once

#include "core/json/json.h"
#include "core/json/reader.h"

#include <QString>

#include <optional>

// The parts of the PayTM transaction-initiation answer that the backend relays.
namespace paytm {

struct Head {
    std::optional<QString> responseTimestamp;
    std::optional<QString> version;
    std::optional<QString> signature;

    static Decoded<Head> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct ResultInfo {
    std::optional<QString> resultStatus;
    std::optional<QString> resultCode;
    std::optional<QString> resultMsg;

    static Decoded<ResultInfo> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

struct Body {
    std::optional<ResultInfo> resultInfo;
    // The transaction token that the payment flow needs.
    std::optional<QString> txnToken;
    std::optional<bool> isPromoCodeValid;
    std::optional<bool> authenticated;

    static Decoded<Body> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

} // namespace paytm

struct Paytm {
    std::optional<paytm::Head> head;
    std::optional<paytm::Body> body;

    static Decoded<Paytm> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// The whole body of the backend's PayTM order answer.
struct PayTMResponseModel {
    std::optional<bool> success;
    std::optional<Paytm> paytm;
    std::optional<QString> message;

    static Decoded<PayTMResponseModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};
