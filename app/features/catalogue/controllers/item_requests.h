#pragma once

// Adding the open course or class to the cart, and enrolling in a free one.

#include "core/json/json.h"
#include "core/rx.h"
#include "core/storage/key_value_store.h"
#include "models/course/course_main.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

// The add-to-cart result for any answer other than status 200 (the backend's own wording).
inline const QString addToCartRefused = QStringLiteral("Somthing Wrong");

// The add to cart of a details page for the item id: GET "/add-to-cart/<id>" with the token
// headers of box ("Bearer null" without a token); on status 200 reloads the cart, points id at the loaded
// details and starts reloadDetails, all without waiting. The answer's message, addToCartRefused, or an empty
// text while inFlight (an earlier add to cart still running).
// id, details, reloadDetails and inFlight belong to owner: once owner is gone, nothing of them is touched
// and the result is empty.
QCoro::Task<QString> addOpenItemToCart(QObject *owner, Rx<int> &id, const Rx<CourseMain> &details,
                                       std::function<void()> reloadDetails, const KeyValueStore &box,
                                       bool &inFlight);

// POST "/buy-now" with {"id": id} and the token headers of box: the answer on status 200;
// nothing for any other status, no answer, or while inFlight (an earlier enrolment running).
// inFlight belongs to owner: once owner is gone it is left alone and the result is nothing.
QCoro::Task<std::optional<Json>> enrolFree(QObject *owner, qint64 id, const KeyValueStore &box,
                                           bool &inFlight);

} // namespace catalogue
