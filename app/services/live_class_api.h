#pragma once

#include "core/http/result.h"
#include "core/json/json.h"

#include <QCoroTask>
#include <QString>

// The live-class endpoints of the student's class view.
namespace live_class_api {

// GET "/get-bbb-start-url/<meetingId>/<userName>" with the session's headers ("Bearer " alone
// for a guest); each value is one percent-encoded path segment. Ok: the whole
// answer of a status-200 reply ("status", "url").
QCoro::Task<Result<Json>> getBbbStartUrl(QString meetingId, QString userName);

} // namespace live_class_api
