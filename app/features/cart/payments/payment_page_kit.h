#pragma once

// Pieces the payment pages share.

#include "features/cart/payments/payment_web_view.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

class QFrame;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace payment_kit {

// A modal dialog with the title and the message in black, bold, size 18, and one "OK" button.
void showAlertDialog(const QString &title, const QString &message);

// The wide primary-coloured button of the payment pages (40 high, white centred text).
QPushButton *primaryButton(const QString &text, QWidget *parent = nullptr);

// The notice that a method cannot be used because its credentials are settings left empty.
void showNotConfigured(const QString &method);

// Tells the student a payment did not go through: red at the bottom, long enough to read. It
// replaces the processing notice that may still show.
void showPaymentFailed(const QString &title, const QString &message);

// Shows url in a modal web view over the window until a navigation reaches returnUrl (scheme,
// host and path; that address is never loaded) or the student closes it. True when the return
// address was reached.
QCoro::Task<bool> runRedirect(QUrl url, QUrl returnUrl, QString title);

// A white panel for a modal dialog over the window: the title in black bold beside a close
// button, and a web view filling the rest. The panel takes the given share of the window, never
// less than its minimum size.
struct ModalWebPanelLook {
    QString panelName;
    QString closeName;
    QString webName;
    QSize minimumSize;
    int widthPercent;
    int heightPercent;
};
struct ModalWebPanel {
    QFrame *panel;
    QToolButton *close;
    PaymentWebView *web;
};
ModalWebPanel buildModalWebPanel(QWidget *host, const QString &title, const ModalWebPanelLook &look,
                                 PaymentWebView::Options options);
// Returns once panel is gone (a closed modal dialog is deleted).
QCoro::Task<> untilGone(QObject *panel);

// A payment page with the back arrow and a body whose first entry is a spinner; the page adds
// what it shows as the body's next entry.
QStackedWidget *buildSpinnerPage(QWidget *page);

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
