#pragma once

#include <QCoroTask>

class QuizController;
class QWidget;

// The Results tab of the quiz details: one row per attempt with its date, mark, percentage and
// state badge; a row opens that attempt's per-question result.
QWidget *resultsWidget(QuizController *quiz);

namespace quiz_details {
// Loads the result of attempt id and opens the result screen; ignored while an earlier one loads.
QCoro::Task<> openAttemptResult(qint64 id);
bool isOpeningResult();
} // namespace quiz_details
