/*
 * Runs a checkout script inside a modal web panel and returns how it ended. pageHtml builds the
 * local page; run shows it, waits for a message named in endEvents or for the dialog to close, and
 * hands back the outcome. The callbacks and the coroutine share that outcome and the ended flag
 * through shared pointers.
 */
#include "features/cart/payments/web_checkout.h"

#include "core/json/reader.h"
#include "features/cart/payments/payment_page_kit.h"
#include "features/cart/payments/payment_web_view.h"
#include "ui/navigator.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace web_checkout {

QString pageHtml(const QUrl &scriptUrl, const QString &startScript)
{
    // The script address is written as an attribute value; its text cannot leave the quotes.
    const QString script = scriptUrl.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // "</" would end the inline script early.
    QString start = startScript;
    // In a JavaScript string the added backslash changes nothing: "<\/b>" still reads as "</b>",
    // but the HTML parser no longer sees a closing tag.
    start.replace(u"</"_s, u"<\\/"_s);
    // The start script waits for the load event, by which time the service's script has been run.
    // An exception it throws is posted as checkout.error, which ends the run only if endEvents
    // holds that name.
    return u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<style>html,body{margin:0;height:100%;font-family:sans-serif;background:#fff}</style>"
           "</head><body><script src=\""_s +
           script +
           u"\"></script><script>\n"
           "window.addEventListener('load', function () {\n"
           "  try {\n"_s +
           start +
           u"\n  } catch (e) { appChannel.post('checkout.error', {message: String(e)}); }\n"
           "});\n</script></body></html>"_s;
}

QCoro::Task<Outcome> run(QUrl scriptUrl, QString startScript, QStringList endEvents, QString title)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator || (scriptUrl.scheme() != u"https" && scriptUrl.scheme() != u"http"))
        co_return Outcome{u"checkout.error"_s, Json()};

    const auto [panel, close, web] = payment_kit::buildModalWebPanel(
        navigator->rootStack(), title,
        {u"webCheckout"_s, u"checkoutClose"_s, u"checkoutWebView"_s, QSize(380, 440), 70, 85},
        PaymentWebView::Options{.messageChannel = true});

    // Preset to "closed", so that leaving the dialog without an end message needs no code of its
    // own.
    auto outcome = std::make_shared<Outcome>(Outcome{u"closed"_s, Json()});
    auto ended = std::make_shared<bool>(false);
    QPointer<QFrame> guard(panel);
    // The exchange lets only the first call close the dialog, whether it comes from the button or
    // from a message.
    const auto end = [guard, ended] {
        if (!std::exchange(*ended, true) && guard && Navigator::instance())
            Navigator::instance()->closeModal(guard);
    };
    // The local page is the only main-frame page; the checkout's own frames may load freely.
    auto loaded = std::make_shared<bool>(false);
    // The exchange returns false once, letting the local page load, and true from then on, so
    // later main-frame navigations are caught.
    web->catchNavigation = [loaded](const QUrl &) { return std::exchange(*loaded, true); };
    web->onMessage = [outcome, ended, end, endEvents](const QString &name, const QString &text) {
        if (*ended || !endEvents.contains(name))
            return;
        // Text that does not parse still ends the checkout, with null data. The outcome is stored
        // before end(), because closing the panel is what lets run return it.
        const Decoded<Json> data = json::parse(text);
        *outcome = Outcome{name, data ? *data : Json()};
        end();
    };
    QObject::connect(close, &QToolButton::clicked, panel, end);
    navigator->showDialog(panel, ModalOptions{false, true});
    // The base address is the script's own without path and query, so relative addresses in the
    // page resolve against the service's host.
    web->loadHtml(pageHtml(scriptUrl, startScript), scriptUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery) );

    co_await payment_kit::untilGone(panel);
    co_return *outcome;
}

} // namespace web_checkout
