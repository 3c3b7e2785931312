#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QScrollArea;
class QuestionController;

// The countdown of the running attempt and what it covers (the quiz or the question shown).
class TimerWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimerWidget(QWidget *parent = nullptr);

private:
    void render();

    QPointer<QuestionController> m_controller;
    QLabel *m_time;
    QLabel *m_caption;
};

// One circle of the question selector.
class QuestionCircle : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Plain, Current, Answered };

    QuestionCircle(int number, QWidget *parent = nullptr);
    void setLook(Look look);
    Look look() const { return m_look; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
    Look m_look = Look::Plain;
};

// The row of question circles: answered ones ticked, the shown one filled; a tap opens that
// question.
class QuestionSelectorWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuestionSelectorWidget(QWidget *parent = nullptr);

    QuestionCircle *circle(int index) const { return m_circles.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void render();
    void showCurrent();
    void showCircle(int index);

    QPointer<QuestionController> m_controller;
    QScrollArea *m_scroll;
    QHBoxLayout *m_row;
    QList<QuestionCircle *> m_circles;
};
