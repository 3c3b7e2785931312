#pragma once

#include "core/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

// A payment service's own web checkout in a modal dialog: a local page that loads the service's
// checkout script and starts it; the script's outcome comes back over the page's message
// channel. The page gets no permissions, opens no windows, and its main frame goes nowhere
// else: everything the checkout shows stays inside the dialog.
namespace web_checkout {

struct Outcome {
    QString event; // the message's name; "closed" when the student closed the dialog
    Json data;     // the message's data (null when it had none)
};

// scriptUrl: the service's checkout script (http or https). startScript: JavaScript that starts
// the checkout and posts its outcome with appChannel.post(name, data); the first message whose
// name is in endEvents ends the checkout. Other messages are ignored.
QCoro::Task<Outcome> run(QUrl scriptUrl, QString startScript, QStringList endEvents, QString title);

// The local page for scriptUrl and startScript (exposed for tests).
QString pageHtml(const QUrl &scriptUrl, const QString &startScript);

} // namespace web_checkout
