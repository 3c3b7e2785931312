/*
 * Runs the quiz, question and result decoders on one input. Three readers take the bytes as they
 * are, before the parse can end the run; the types' own decoders share the one parsed value.
 */
#include "decoders.h"

#include "models/quiz/my_quiz_results_model.h"
#include "models/quiz/question_result_model.h"
#include "models/quiz/quiz.h"
#include "models/quiz/quiz_start_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    myQuizResultsModelFromJson(text);
    quizResultModelFromJson(text);
    quizStartModelFromJson(text);
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    // Parts such as Result and Option are also decoded alone, so an input need not build a whole
    // answer to reach them.
    FUZZ_DECODE(quiz_result::Result, *j);
    FUZZ_DECODE(MyQuizResultsData, *j);
    FUZZ_DECODE(MyQuizResultsModel, *j);
    FUZZ_DECODE(quiz_result::Option, *j);
    FUZZ_DECODE(quiz_result::Question, *j);
    FUZZ_DECODE(quiz_result::Data, *j);
    FUZZ_DECODE(QuizResultModel, *j);
    FUZZ_DECODE(QuestionMu, *j);
    FUZZ_DECODE(QuestionBank, *j);
    FUZZ_DECODE(Assign, *j);
    FUZZ_DECODE(Quiz, *j);
    FUZZ_DECODE(QData, *j);
    FUZZ_DECODE(QuizStartModel, *j);
    return 0;
}
