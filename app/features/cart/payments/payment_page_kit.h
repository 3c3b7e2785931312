#pragma once

// Pieces the payment pages share.

#include <QString>
#include <QUrl>

#include <QCoroTask>

class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace payment_kit {

// A modal dialog with the title and the message in black, bold, size 18, and one "OK" button.
void showAlertDialog(const QString &title, const QString &message);

// The wide primary-coloured button of the payment pages (40 high, white centred text).
QPushButton *primaryButton(const QString &text, QWidget *parent = nullptr);

// The notice that a method cannot be used because its credentials are settings left empty.
void showNotConfigured(const QString &method);

// Shows url in a modal web view over the window until a navigation reaches returnUrl (scheme,
// host and path; that address is never loaded) or the student closes it. True when the return
// address was reached.
QCoro::Task<bool> runRedirect(QUrl url, QUrl returnUrl, QString title);

// The frame of a payment page that shows a web view: the back arrow from the start (a service that
// does not answer must not trap the student), a thin progress bar (hidden), the title, and a body
// whose first entry is a spinner; the page adds its web view as the body's next entry.
struct WebPageFrame {
    QProgressBar *progress;
    QStackedWidget *body;
};
WebPageFrame buildWebPageFrame(QWidget *page, const QString &title);

// Closes page when it is the top page of the root stack: delayed steps act only on the screen
// that scheduled them.
void popIfOnTop(QWidget *page);

} // namespace payment_kit
