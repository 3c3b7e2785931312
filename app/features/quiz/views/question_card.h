#pragma once

#include "core/json/json.h"
#include "models/quiz/quiz.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QuestionController;

// One option of a multiple-choice question.
struct CheckboxModal {
    std::optional<QString> title;
    bool checked = false;
    // The option id; options without an integer id cannot be ticked.
    std::optional<qint64> id;
    qint64 status = 0;
};

// The row of answer buttons below a question: Continue and Skip Question, or Submit on the last
// question, or a spinner while an answer is being sent.
class ContinueSkipSubmitBtn : public QWidget {
    Q_OBJECT
public:
    // body gives the answer as "/quiz-single-submit" takes it; formKey, for written answers,
    // validates the field and shows its message (none for multiple choice).
    ContinueSkipSubmitBtn(QuestionController *controller, int index, std::function<Json()> body,
                          std::function<bool()> formKey, QString type, QWidget *parent = nullptr);

    QuestionController *const controller;
    const int index;
    const std::function<Json()> body;
    const std::function<bool()> formKey;
    const QString type;

private:
    void render();
    void submit();

    QStackedLayout *m_stack;
    QWidget *m_twoButtons;
    QPushButton *m_submit;
};

// One page of the quiz pager: the question, its options or answer field, and the answer buttons.
// Ticks and typed text stay while the page is out of view.
class QuestionCard : public QFrame {
    Q_OBJECT
public:
    QuestionCard(Assign assign, int index, QWidget *parent = nullptr);

    const Assign assign;
    const int index;

    // Toggles an option (a tap on its row or its box).
    void onItemClicked(int option);

    const QList<CheckboxModal> &options() const { return m_options; }
    const QList<qint64> &selectedOptionIds() const { return m_selectedOptionIds; }
    // The answer as sent: type, assign id, quiz test id and the ticks or the text.
    Json answerBody() const;

private:
    QString type() const;
    void buildMultipleChoice(QWidget *list);
    void buildWritten(QWidget *list, bool longAnswer);
    bool validateForm();
    void render();

    QPointer<QuestionController> m_controller;
    QList<CheckboxModal> m_options;
    QList<qint64> m_selectedOptionIds;
    QList<QWidget *> m_optionRows;
    QPlainTextEdit *m_answerField = nullptr;
    QLabel *m_validation = nullptr;
};
