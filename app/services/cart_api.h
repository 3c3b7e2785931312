#pragma once

// The checkout's endpoints: saved billing addresses, orders, payment reports and the country,
// state and city pickers. Each sends the standard headers with the stored sign-in token
// (api::sessionHeaders).

#include "core/http/result.h"
#include "core/json/json.h"
#include "models/cart/my_address.h"
#include "models/settings/country.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace cart_api {

// GET "/my-billing-address": Ok(the addresses of "data"); NoResult(status, the answer's "message"
// when it is a text); Error when no answer came or "data" does not decode as addresses.
QCoro::Task<Result<QList<MyAddress>>> getMyAddress();

// Multipart POST "/make-order" with these text fields, in order. Ok(the whole answer) for status
// 200 and a JSON body, whatever its "success" says; NoResult(status, the "message" in its text
// form, empty when absent) for a JSON answer of another status; Error otherwise.
QCoro::Task<Result<Json>> makeOrder(QList<QPair<QString, QString>> fields);

// Multipart POST "/make-payment/METHOD" with the one field "response". headersArrived runs once,
// as soon as the answer's headers are in or the request has failed. Results as for makeOrder.
QCoro::Task<Result<Json>> makePayment(QString method, QString response, std::function<void()> headersArrived);

// The picker lists, GET "/countries", "/states/ID", "/cities/ID". Ok(the entries of "data");
// NoResult(status, the "message" when it is a text) for another status; Error when no answer
// came or the list does not decode.
QCoro::Task<Result<QList<AllCountry>>> getCountries();
QCoro::Task<Result<QList<AllCountry>>> getStates(int countryId);
QCoro::Task<Result<QList<AllCountry>>> getCities(int stateId);

} // namespace cart_api
