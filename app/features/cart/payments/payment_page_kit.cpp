/*
 * Provides the building blocks shared by the payment screens: notices, an alert, a themed button,
 * a modal web panel and the frame of a full page. Dialogs are shown and closed through the
 * Navigator instance, which may be null and is therefore checked first. runRedirect() joins
 * several of these parts: it builds a panel, shows it, and waits for its destruction before
 * telling whether the return address was reached.
 */
#include "features/cart/payments/payment_page_kit.h"

#include "config/styles.h"
#include "config/themes.h"
#include "core/rx.h"
#include "core/i18n/translations.h"
#include "core/notices/bottom_notice.h"
#include "features/cart/payments/payment_web_view.h"
#include "services/payments/payment_service.h"
#include "ui/kit/app_bar_widget.h"
#include "ui/kit/custom_text.h"
#include "ui/kit/connection_checker_widget.h"
#include "ui/navigator.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace payment_kit {

// The navigator is checked before the box is created, because the box has no parent and would be
// left without an owner.
void showAlertDialog(const QString &title, const QString &message)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *box = new QFrame;
    box->setObjectName(u"paymentAlert"_s);
    // The selector names the box, so the background and the round corners do not spread to the
    // labels, which are frames too.
    box->setStyleSheet(u"QFrame#paymentAlert { background: white; border-radius: 8px; }"_s);
    box->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 20, 24, 12);
    QFont font = box->font();
    font.setBold(true);
    font.setPixelSize(18);
    for (const QString &text : {title, message}) {
        auto *label = new QLabel(text);
        // Plain text keeps a message that contains markup from being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(font);
        label->setStyleSheet(u"color: black;"_s);
        layout->addWidget(label);
    }
    auto *ok = new QPushButton(u"OK"_s);
    ok->setObjectName(u"alertOk"_s);
    ok->setFlat(true);
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);
    ok->setStyleSheet(u"QPushButton { color: %1; padding: 8px 16px; } QPushButton:hover { background: #1f000000; }"_s.arg(
        AppStyles::appThemeColor.name()));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    // The navigator is looked up again at the click, since the one that showed the dialog may be
    // gone by then. With box as context, the connection ends with the box.
    QObject::connect(ok, &QPushButton::clicked, box, [box] {
        if (Navigator *n = Navigator::instance())
            n->closeModal(box);
    });
    navigator->showDialog(box);
    // Focus lets the keyboard press the button without a click first.
    ok->setFocus();
}

QPushButton *primaryButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFixedHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // The colours are baked into the style sheet text, so a theme change needs the text built
    // again. The lambda runs once now and again through observe() when the theme mode changes.
    const auto restyle = [button] {
    const QColor fill = Themes::current().primaryColor;
    // lighter(115) multiplies the colour's brightness by 1.15 and darker(150) divides it by 1.5: a
    // value of 200 becomes 230 on hover and about 133 for the focus border.
    button->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 4px; padding: 0 16px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:focus { border: 2px solid %3; }"
                          "QPushButton:disabled { background: %4; }"_s.arg(fill.name(), fill.lighter(115).name(),
                                                                             fill.darker(150).name(),
                                                                             QColor(0x9e9e9e).name()));
    };
    restyle();
    observe(button, {&Themes::mode()}, restyle);
    return button;
}

void showNotConfigured(const QString &method)
{
    // The method's name is filled in after the translation, so one translated text serves every
    // method and can place the name where its language needs it.
    bottom_notice::show(i18n::translated(u"Error"_s),
                        i18n::translated(u"%1 payments are not configured."_s).arg(method), bottom_notice::red,
                        std::chrono::seconds(5));
}

void showPaymentFailed(const QString &title, const QString &message)
{
    bottom_notice::show(title, message, bottom_notice::red, std::chrono::seconds(5));
}

// The panel has no parent, and its close button is not connected to anything yet. The caller has
// to show the panel and wire the button; the button and the web view belong to the panel and go
// with it.
ModalWebPanel buildModalWebPanel(QWidget *host, const QString &title, const ModalWebPanelLook &look,
                                 PaymentWebView::Options options)
{
    auto *panel = new QFrame;
    panel->setObjectName(look.panelName);
    // The panel's name doubles as the style selector, so it must be usable as one, without spaces
    // for instance.
    panel->setStyleSheet(u"QFrame#%1 { background: white; border-radius: 8px; }"_s.arg(look.panelName));
    // The size is a share of the host but not below the minimum: a 1000 by 500 host with 80
    // percent each way and a minimum of 360 by 420 gives 800 by 420. It is taken once, so a later
    // resize of the host does not change it, and without a host no size is fixed.
    if (host)
        panel->setFixedSize(qMax(look.minimumSize.width(), host->width() * look.widthPercent / 100),
                            qMax(look.minimumSize.height(), host->height() * look.heightPercent / 100));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(u"color: black; font-weight: bold;"_s);
    auto *close = new QToolButton;
    close->setObjectName(look.closeName);
    close->setText(u"✕"_s);
    close->setToolTip(i18n::translated(u"Close"_s));
    close->setCursor(Qt::PointingHandCursor);
    top->addWidget(heading, 1);
    top->addWidget(close);
    layout->addLayout(top);
    auto *web = new PaymentWebView(options, panel);
    web->setObjectName(look.webName);
    layout->addWidget(web, 1);
    return {panel, close, web};
}

namespace {

// Tells of an object's end with a signal of its own. The object's destroyed signal cannot be
// awaited (the awaiter dies with it), nor can a signal Qt keeps private (QTimer::timeout): its
// hidden argument arrives as a null pointer that the awaiter would bind to a reference.
class GoneNotice : public QObject {
    Q_OBJECT
public:
    explicit GoneNotice(QObject *watched)
    {
        // The zero timer puts gone() off to the event loop, so the waiting coroutine resumes after
        // the watched object's destructor has finished, not in the middle of it.
        connect(watched, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &GoneNotice::gone); });
    }
signals:
    void gone();
};

} // namespace

// The notice lives in the coroutine's frame and so outlasts the panel. The panel must exist when
// this is called: with a null pointer no signal would come and the wait would not end.
QCoro::Task<> untilGone(QObject *panel)
{
    GoneNotice notice(panel);
    co_await qCoro(&notice, &GoneNotice::gone);
}

// Gives true when the return address was reached before the panel went away, and false when the
// user closed it or there is no navigator.
QCoro::Task<bool> runRedirect(QUrl url, QUrl returnUrl, QString title)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        co_return false;
    const auto [panel, close, web] = buildModalWebPanel(
        navigator->rootStack(), title,
        {u"paymentRedirect"_s, u"redirectClose"_s, u"redirectWebView"_s, QSize(360, 420), 80, 80}, {});

    // Shared with the navigation callback, and read by the coroutine after the panel and its web
    // view have been destroyed.
    auto reached = std::make_shared<bool>(false);
    QPointer<QFrame> guard(panel);
    web->catchNavigation = [reached, returnUrl, guard](const QUrl &target) {
        if (!isSameAddress(target, returnUrl))
            return false;
        // The exchange lets just the first hit close the panel; a repeated navigation to the same
        // address is still caught but closes nothing.
        if (!std::exchange(*reached, true) && guard && Navigator::instance())
            Navigator::instance()->closeModal(guard);
        return true;
    };
    QObject::connect(close, &QToolButton::clicked, panel, [guard] {
        if (guard && Navigator::instance())
            Navigator::instance()->closeModal(guard);
    });
    navigator->showDialog(panel, ModalOptions{false, true});
    // Loading starts after the callback and the close button are wired, so even an immediate
    // redirect is noticed.
    web->load(url);
    // The wait depends on the panel being destroyed, not merely hidden, so closeModal() has to
    // lead to its deletion.
    co_await untilGone(panel);
    co_return *reached;
}

// The page must not have a layout yet, or the new one would not be installed. The spinner is the
// first widget in the stack and so the current one, until the caller adds the content and switches
// to it.
QStackedWidget *buildSpinnerPage(QWidget *page)
{
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBarWidget(AppBarOptions{.showBack = true}));
    auto *body = new QStackedWidget;
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new ProgressSpinner(40, AppStyles::appThemeColor), 0, Qt::AlignCenter);
    body->addWidget(spinnerBox);
    layout->addWidget(body, 1);
    return body;
}

WebPageFrame buildWebPageFrame(QWidget *page, const QString &title)
{
    QStackedWidget *body = buildSpinnerPage(page);
    // The cast holds because buildSpinnerPage() has just installed a QVBoxLayout; a different
    // layout there would have to be matched here.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    auto *progress = new QProgressBar;
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    progress->hide();
    // Between the app bar and the body.
    layout->insertWidget(1, progress);
    auto *heading = CustomText::Texth1(title);
    heading->setContentsMargins(20, 8, 20, 8);
    // The order is now app bar 0, progress 1, heading 2, body 3. The progress bar stays hidden
    // until the caller shows it.
    layout->insertWidget(2, heading);
    return {progress, body};
}

// Does nothing once another page is on top, so a late callback does not remove a page that is not
// its own.
void popIfOnTop(QWidget *page)
{
    Navigator *navigator = Navigator::instance();
    if (navigator && page && navigator->rootStack()->top() == page)
        navigator->pop();
}

} // namespace payment_kit

#include "payment_page_kit.moc"
