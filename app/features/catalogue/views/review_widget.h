#pragma once

#include "core/rx.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class ClassController;
class DashboardController;
class HomeController;
class KeyValueStore;
class QPlainTextEdit;

// Five amber stars to pick a rating in half steps, from 1 up to 5.
class RatingBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double lowest = 1;
    static constexpr double highest = 5;

    RatingBar(double initial, int starSize, QWidget *parent = nullptr);

    double rating() const { return m_rating; }
    // Rounded up to the next half star and kept between lowest and highest.
    void setRating(double rating);
    // The rating that a press at x picks.
    double ratingAt(int x) const;

    QSize sizeHint() const override;

signals:
    void ratingChanged(double rating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_starSize;
    double m_rating;
};

// The write-a-review sheet: handle, title, "Your rating", the rating bar, the avatar beside the
// review field and the submit button. It keeps the chosen rating; the text lives in the
// controller's field.
class ReviewSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        // The signed-in student's picture; "images/profile.jpg" stands in for an empty or broken one.
        QString avatarUrl;
        // The submit text in white, else in the small title style's own colour.
        bool whiteSubmitText = true;
        // Shown for an empty or broken picture of the student.
        QString avatarFallback = QStringLiteral("images/profile.jpg");
    };
    // Sends the review with the rating; the controller closes the sheet when it is accepted.
    using Submit = std::function<QCoro::Task<>(double rating)>;

    ReviewSheet(const Options &options, Rx<QString> &text, Submit submit, double heightUnit, double widthUnit,
                QWidget *parent = nullptr);

    double rating() const { return m_rating; }
    bool isSending() const { return m_sending; }
    QPlainTextEdit *field() const { return m_field; }
    RatingBar *ratingBar() const { return m_bar; }

    // Sends the review unless one from this sheet is still on its way.
    void submit();

private:
    static QCoro::Task<> send(QPointer<ReviewSheet> sheet);

    Submit m_submit;
    double m_rating = RatingBar::highest;
    bool m_sending = false;
    QPlainTextEdit *m_field;
    RatingBar *m_bar;
};

// The Reviews tab of the course details page (object name "Tab4"): the rate row over the course's
// reviews; it scrolls. The stored sign-in token tells a student from a guest.
QWidget *reviewWidget(HomeController *home, DashboardController *dashboard, KeyValueStore &box,
                      double heightUnit, double widthUnit);
// The Reviews tab of the class details page: the same for the class, without scrolling.
QWidget *reviewWidget(ClassController *classes, double heightUnit, double widthUnit, KeyValueStore &box);
// The Reviews tab of the student's own class: the class's variant titled "Rate the course", whose
// sheet shows the signed-in student's picture, or "images/fcimg.png" without one.
QWidget *reviewWidget(ClassController *classes, DashboardController *dashboard, KeyValueStore &box,
                      double heightUnit, double widthUnit);
