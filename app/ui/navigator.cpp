/*
 * Shows screens as stacked child widgets and decides what a back action closes. Navigator drives a
 * root PageStack and one stack per tab; each stack shows its topmost opaque entry and whatever
 * lies over it. Dialogs and sheets are non-opaque entries of the root stack, the drawer is a child
 * of its page, and the busy overlay is a child of the host. An application-wide event filter turns
 * Escape and the mouse's back button into back actions and swallows input while busy. Closing an
 * entry hides it, releases it with the locator and only then schedules its deletion.
 */
#include "ui/navigator.h"

#include "ui/notice_host.h"

#include "core/i18n/translations.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Kept in order of construction: instance() answers with the newest, and when that one is
// destroyed the one before it takes over.
QList<Navigator *> &liveNavigators()
{
    static QList<Navigator *> navigators;
    return navigators;
}

// Fills a widget with a translucent colour and reports taps that land outside its content.
class Barrier : public QWidget {
public:
    Barrier(QColor color, bool dismissible, std::function<void()> dismiss, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_dismissible(dismissible)
        , m_dismiss(std::move(dismiss))
    {}

protected:
    // In the barrier's own coordinates, as the press position is compared with it.
    virtual QRect contentRect() const = 0;
    // What takes the focus when the barrier shows; null leaves it on the barrier.
    virtual QWidget *initialFocus() const { return nullptr; }

    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

    // The keyboard belongs to what lies over the barrier: the focus moves in when it shows (unless
    // the content already holds it), Tab cycles inside, and the focus goes back when it hides.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        QWidget *focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused))
            return;
        // Remembered before the focus moves, and null if nothing had it. The guarded pointer
        // matters because the widget may be deleted while the barrier is up.
        m_returnFocus = focused;
        QWidget *wanted = initialFocus();
        (wanted ? wanted : this)->setFocus(Qt::OtherFocusReason);
    }

    void hideEvent(QHideEvent *event) override
    {
        QWidget *focused = QApplication::focusWidget();
        // Focus that has already gone to a widget outside the barrier is left there; no focus at
        // all counts as the barrier's own.
        const bool ownsFocus = !focused || focused == this || isAncestorOf(focused);
        // A popup's reason keeps the focus mark the widget had before.
        if (ownsFocus && m_returnFocus && m_returnFocus->isVisible())
            m_returnFocus->setFocus(Qt::PopupFocusReason);
        QWidget::hideEvent(event);
    }

    // QWidget passes a Tab request up through its parents, so one from a child inside arrives here
    // and must not travel on to the window, which would move the focus to the page beneath.
    bool focusNextPrevChild(bool next) override
    {
        QWidget *start = QApplication::focusWidget();
        if (!start || (start != this && !isAncestorOf(start)))
            start = this;
        QWidget *candidate = start;
        // The focus chain is a ring through the whole window, so the walk also meets widgets
        // outside and skips them, and it ends at its start at the latest. A widget with a focus
        // proxy is skipped because focusing it would land on the proxy instead.
        do {
            candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
            if (candidate != this && isAncestorOf(candidate) && candidate->isVisible() &&
                candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus) &&
                !candidate->focusProxy()) {
                candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        } while (candidate != start);
        // Reporting success with nothing found keeps the focus where it is.
        return true;
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Taps that the content's own children ignore arrive here too: only the barrier dismisses.
        event->accept();
        // The callback may close this very barrier from inside its own handler; that works because
        // closing only schedules the deletion.
        if (m_dismissible && event->button() == Qt::LeftButton &&
            !contentRect().contains(event->position().toPoint()))
            m_dismiss();
    }

private:
    QColor m_color;
    bool m_dismissible;
    std::function<void()> m_dismiss;
    QPointer<QWidget> m_returnFocus;
};

// A dialog or a bottom sheet: its content over a barrier that covers the pages beneath.
class ModalRoute : public Barrier {
public:
    ModalRoute(QWidget *content, bool sheet, const ModalOptions &options, std::function<void()> dismiss)
        : Barrier(options.barrierColor, options.barrierDismissible, std::move(dismiss), nullptr)
        , m_content(content)
        , m_sheet(sheet)
        , m_options(options)
    {
        setObjectName(sheet ? QStringLiteral("bottomSheet") : QStringLiteral("dialog"));
        // The route becomes the content's parent and deletes it along with itself. Changing the
        // parent hides a widget, hence the show() below.
        content->setParent(this);
        content->installEventFilter(this);
        content->show();
    }

    QWidget *content() const { return m_content; }
    const ModalOptions &options() const { return m_options; }

protected:
    // With the content gone the rectangle is empty, so a left press at any point counts as
    // outside.
    QRect contentRect() const override { return m_content ? m_content->geometry() : QRect(); }

    // The control the content names as its focus proxy (a dialog's "Start"), else its default
    // button, so that Enter answers the dialog at once.
    QWidget *initialFocus() const override
    {
        if (!m_content)
            return nullptr;
        // isVisibleTo asks only whether something up to the content is hidden, so the answer does
        // not depend on the barrier being on screen yet.
        const auto usable = [this](QWidget *widget) {
            return widget && m_content->isAncestorOf(widget) && widget->isVisibleTo(m_content) &&
                   widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
        };
        // A proxy that is disabled, hidden or outside the content is passed over, and the search
        // goes on to the default button.
        if (QWidget *chosen = m_content->focusProxy(); usable(chosen))
            return chosen;
        for (QPushButton *button : m_content->findChildren<QPushButton *>()) {
            if (button->isDefault() && usable(button))
                return button;
        }
        return nullptr;
    }

    void resizeEvent(QResizeEvent *) override { place(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends LayoutRequest when the content's layout needs redoing, for instance after a
        // text changed, so the modal is measured again. Returning false lets the content handle
        // the event too.
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            place();
        return false;
    }

private:
    static int heightFor(const QWidget *content, int width)
    {
        // Without a height for this width the size hint decides. With a hint of 200 and a fixed
        // height of 120, both bounds are 120 and so is the result.
        const int forWidth = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
        // A layout's height for a width knows nothing of a fixed height set on the content.
        return qBound(content->minimumHeight(), forWidth > 0 ? forWidth : content->sizeHint().height(),
                      content->maximumHeight());
    }

    void place()
    {
        if (!m_content)
            return;
        if (m_sheet) {
            // A sheet takes the full width and at most nine sixteenths of the height: in a barrier
            // 800 high it stops at 450 and starts at y 350.
            const int h = qMin(heightFor(m_content, width()), height() * 9 / 16);
            m_content->setGeometry(0, height() - h, width(), h);
            return;
        }
        const QSize wanted = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
        // Keeps at least 40 pixels free at each side and 24 above and below. In a barrier 400
        // wide, a content that wants 360 is given 320 at x 40; if its minimum is 340 it takes
        // that, and the last step moves it to x 30.
        const int w = qBound(0, wanted.width(), width() - 80);
        const int h = qBound(0, heightFor(m_content, w), height() - 48);
        m_content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
        // A content with a minimum size of its own takes more than it was given: centre what it took.
        const QSize taken = m_content->size();
        m_content->move((width() - taken.width()) / 2, (height() - taken.height()) / 2);
    }

    // Guarded because the content can be deleted apart from the route; the methods here check it
    // before use.
    QPointer<QWidget> m_content;
    bool m_sheet;
    ModalOptions m_options;
};

// The side drawer: a panel at the end side of its page over a barrier that covers the page.
class DrawerOverlay : public Barrier {
public:
    DrawerOverlay(QWidget *page, QWidget *content, qreal widthFactor, std::function<void()> dismiss)
        : Barrier(ModalOptions().barrierColor, true, std::move(dismiss), page)
        , m_panel(new QWidget(this))
        , m_widthFactor(widthFactor)
    {
        setObjectName(QStringLiteral("drawer"));
        m_panel->setObjectName(QStringLiteral("drawerPanel"));
        m_panel->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        // A child does not grow with its parent by itself, so the page's resizes are watched to
        // keep it covered.
        page->installEventFilter(this);
        setGeometry(page->rect());
    }

protected:
    QRect contentRect() const override { return m_panel->geometry(); }

    void resizeEvent(QResizeEvent *) override
    {
        // A positive factor is a share of the page: 0.5 of 400 gives 200. Otherwise the panel is
        // 304 wide but leaves 56 free: on a page 320 wide it gets 264.
        const int w = m_widthFactor > 0 ? int(width() * m_widthFactor) : qMin(304, qMax(0, width() - 56));
        // The end side follows the UI language, whatever direction the page under it was built in.
        const bool endIsLeft = i18n::mirrored() || isRightToLeft();
        m_panel->setGeometry(endIsLeft ? 0 : width() - w, 0, w, height());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

private:
    QWidget *m_panel;
    qreal m_widthFactor;
};

class Spinner : public QWidget {
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Twelve degrees each 30 milliseconds make a full turn in 30 steps, about 0.9 seconds.
            m_angle = (m_angle + 12) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the spinner is shown, so a hidden overlay causes no repaints.
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree and count anticlockwise, so the negated start turns
        // the arc clockwise; 270 degrees leave a quarter open. The inset of 4 keeps the thick pen
        // inside the widget.
        painter.drawArc(rect().adjusted(4, 4, -4, -4), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// Dims the host and centres a spinner or a given indicator. It stops no input itself: Navigator's
// event filter does that for as long as the overlay is not hidden.
class BusyOverlay : public QWidget {
public:
    explicit BusyOverlay(QWidget *parent)
        : QWidget(parent)
        , m_spinner(new Spinner(this))
    {
        setObjectName(QStringLiteral("busyOverlay"));
    }

    // Shows indicator in the spinner's place; null brings the spinner back.
    void setIndicator(QWidget *indicator)
    {
        // The overlay owns the indicator, so the previous one ends here; deleting null does
        // nothing.
        delete m_indicator;
        m_indicator = indicator;
        if (indicator) {
            indicator->setParent(this);
            indicator->show();
        }
        m_spinner->setVisible(!indicator);
        placeIndicator();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 100)); }
    void resizeEvent(QResizeEvent *) override { placeIndicator(); }

private:
    void placeIndicator()
    {
        // move() sets the top left corner, so the child's own centre is subtracted: in 400 by 800
        // the spinner goes to 176, 376.
        m_spinner->move(rect().center() - m_spinner->rect().center());
        if (m_indicator)
            m_indicator->move(rect().center() - m_indicator->rect().center());
    }

    Spinner *m_spinner;
    QPointer<QWidget> m_indicator;
};

// Chooses what the busy overlay can block. Mouse moves and focus changes are not listed and still
// get through; ShortcutOverride is handled separately by the filter.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- PageStack -------------------------------------------------------------------------------

PageStack::PageStack(Locator &locator, QWidget *parent)
    : QWidget(parent)
    , m_locator(locator)
{}

PageStack::~PageStack()
{
    // The pages die with this widget; their controllers go first, while the pages still exist.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        // The child widgets are deleted after this destructor's body, when m_entries no longer
        // exists; a destroyed handler still connected would then touch it.
        disconnect(m_entries[i].widget, nullptr, this, nullptr);
        m_locator.releasePage(m_entries[i].widget);
    }
    m_entries.clear();
}

void PageStack::push(QWidget *page)
{
    insertEntry(depth(), page, true);
}

bool PageStack::pop()
{
    // The root page stays: with a single entry nothing is closed and the caller learns it from the
    // result.
    if (depth() < 2)
        return false;
    closeEntry(depth() - 1);
    return true;
}

void PageStack::replaceTop(QWidget *page)
{
    if (!m_entries.isEmpty())
        closeEntry(depth() - 1);
    push(page);
}

void PageStack::setRoot(QWidget *page)
{
    // Only the bottom entry is exchanged; pages and dialogs above it stay open.
    if (!m_entries.isEmpty())
        closeEntry(0);
    insertEntry(0, page, true);
}

void PageStack::clear()
{
    while (!m_entries.isEmpty())
        closeEntry(depth() - 1);
}

QWidget *PageStack::top() const
{
    return m_entries.isEmpty() ? nullptr : m_entries.constLast().widget;
}

QWidget *PageStack::at(int index) const
{
    return index >= 0 && index < depth() ? m_entries.at(index).widget : nullptr;
}

PageStack *PageStack::of(const QWidget *widget)
{
    // The search starts at the parent, so a stack passed in finds the one around it, and a page on
    // a tab finds its tab's stack before the root.
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(parent))
            return stack;
    }
    return nullptr;
}

void PageStack::resizeEvent(QResizeEvent *)
{
    relayout();
}

void PageStack::insertEntry(int index, QWidget *widget, bool opaque)
{
    widget->setParent(this);
    m_entries.insert(index, Entry{widget, opaque});
    // Covers a page deleted by someone else. By then the widget is partly destroyed, so its
    // pointer is only compared and never followed.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        m_entries.removeIf([widget](const Entry &e) { return e.widget == widget; });
        relayout();
    });
    relayout();
}

void PageStack::closeEntry(int index)
{
    // The entry leaves the list before anything else happens, so code run by the hide or the
    // release already sees the stack without it.
    QWidget *widget = m_entries.takeAt(index).widget;
    disconnect(widget, nullptr, this, nullptr);
    // Hiding comes before the release: a barrier gives the focus back in its hide event.
    widget->hide();
    m_locator.releasePage(widget);
    widget->deleteLater(); // the close may come from a button on this very page
    relayout();
}

void PageStack::relayout()
{
    // Finds the topmost opaque entry. With page A, page B and a dialog it is index 1: A is hidden,
    // B and the dialog are shown. If none is opaque it stays 0 and everything shows.
    qsizetype firstShown = 0;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].opaque) {
            firstShown = i;
            break;
        }
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QWidget *widget = m_entries[i].widget;
        if (i < firstShown) {
            widget->hide();
            continue;
        }
        widget->setGeometry(rect());
        widget->show();
        // Raising from the bottom up makes the stacking on screen match the order of the list.
        widget->raise();
    }
}

// ---- Navigator -------------------------------------------------------------------------------

Navigator::Navigator(QWidget *host, NoticeHost *notices, Locator &locator, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_notices(notices)
    , m_locator(locator)
    , m_root(new PageStack(locator, host))
{
    m_root->setObjectName(QStringLiteral("rootStack"));
    m_root->setGeometry(host->rect());
    m_root->show();
    host->installEventFilter(this);
    // The application's filter sees input before the widget it is meant for, which lets back
    // actions and the busy state win over whatever has the focus.
    qApp->installEventFilter(this);
    liveNavigators().append(this);
    // Under Arabic the whole window reads from the right, pages, bars and dialogs alike; what
    // must keep its direction (a video, a card number) says so itself.
    const auto followLocale = [host] {
        host->setLayoutDirection(i18n::mirrored() ? Qt::RightToLeft : Qt::LeftToRight);
    };
    followLocale();
    observe(this, {&i18n::uiLocale()}, followLocale);
}

Navigator::~Navigator()
{
    liveNavigators().removeOne(this);
    for (auto &tab : m_tabs) {
        // A tab stack that was placed in a widget is deleted by that parent; one without a parent
        // has only this navigator to delete it.
        if (tab && !tab->parent())
            delete tab;
    }
    delete m_busy;
    delete m_root;
}

Navigator *Navigator::instance()
{
    return liveNavigators().isEmpty() ? nullptr : liveNavigators().constLast();
}

PageStack *Navigator::tabStack(int tab)
{
    Q_ASSERT(tab >= 0 && tab < tabCount);
    if (!m_tabs[tab]) {
        // Made on first request and without a parent, so pages can be pushed to a tab before its
        // stack is placed anywhere.
        m_tabs[tab] = new PageStack(m_locator);
        m_tabs[tab]->setObjectName(QStringLiteral("tabStack%1").arg(tab));
    }
    return m_tabs[tab];
}

void Navigator::push(QWidget *page)
{
    m_root->push(page);
}

void Navigator::pushOnTab(int tab, QWidget *page)
{
    tabStack(tab)->push(page);
}

void Navigator::replace(QWidget *page)
{
    m_root->replaceTop(page);
}

void Navigator::offAll(QWidget *page)
{
    // Overlay, drawer and tab pages go before the root pages that may hold them. The drawer is
    // dropped here without drawerClosed, unlike in closeDrawer().
    hideBusy();
    if (m_drawer) {
        m_drawer->hide();
        m_drawer->deleteLater();
        m_drawer = nullptr;
    }
    for (auto &tab : m_tabs) {
        if (tab)
            tab->clear();
    }
    m_root->clear();
    m_root->push(page);
}

bool Navigator::pop()
{
    // The drawer counts as the top layer only if its page is on top; with a dialog over that page,
    // the dialog closes first.
    if (isDrawerOpen() && m_drawer->parent() == m_root->top()) {
        closeDrawer();
        return true;
    }
    return m_root->pop();
}

// Closes one layer without asking a BackGuard or a dialog's backDismissible; handleBackAction() is
// the way that respects them.
bool Navigator::back()
{
    if (m_notices && m_notices->isShowing()) {
        m_notices->close();
        return true;
    }
    return pop();
}

void Navigator::handleBackAction()
{
    // The order is that of the layers: a busy overlay swallows the action, then a notice closes,
    // then a dialog answers, then the page's guard, and last the drawer or page itself.
    if (isBusy())
        return;
    if (m_notices && m_notices->isShowing()) {
        m_notices->close();
        return;
    }
    // ModalRoute declares no Q_OBJECT, so qobject_cast could not tell it apart.
    if (auto *route = dynamic_cast<ModalRoute *>(m_root->top())) {
        // A dialog that answers the back action itself (a download's progress cancels).
        if (auto *guard = dynamic_cast<BackGuard *>(route->content())) {
            guard->backRequested();
            return;
        }
        if (!route->options().backDismissible)
            return;
    }
    // An open drawer goes before the page's guard: pop() below closes it, and the guard is asked
    // the next time.
    if (auto *guard = dynamic_cast<BackGuard *>(m_root->top()); guard && !isDrawerOpen()) {
        guard->backRequested();
        return;
    }
    pop();
}

void Navigator::showDialog(QWidget *content, const ModalOptions &options)
{
    showModal(content, false, options);
}

void Navigator::showBottomSheet(QWidget *content, const ModalOptions &options)
{
    showModal(content, true, options);
}

void Navigator::showModal(QWidget *content, bool sheet, const ModalOptions &options)
{
    // The callback may run after the content is gone; the guarded pointer is then null and
    // closeModal() finds nothing to close.
    QPointer<QWidget> guard(content);
    auto *route = new ModalRoute(content, sheet, options, [this, guard] { closeModal(guard); });
    // Not opaque, so the page beneath stays visible.
    m_root->insertEntry(m_root->depth(), route, false);
}

bool Navigator::closeModal(QWidget *content)
{
    for (int i = m_root->depth() - 1; i >= 0; --i) {
        auto *route = dynamic_cast<ModalRoute *>(m_root->at(i));
        // A route whose content was deleted also answers null, so without the check a null
        // argument would close that route. The match need not be on top; entries above it stay.
        if (route && content && route->content() == content) {
            m_root->closeEntry(i);
            return true;
        }
    }
    return false;
}

void Navigator::openDrawer(QWidget *content, qreal widthFactor)
{
    closeDrawer();
    QWidget *page = nullptr;
    // The drawer belongs to the topmost page, not to a dialog over it, so it opens beneath such a
    // dialog.
    for (int i = m_root->depth() - 1; i >= 0 && !page; --i) {
        if (m_root->m_entries.at(i).opaque)
            page = m_root->at(i);
    }
    if (!page) {
        // The content was handed over with the call, so with no page to hold it, it is deleted
        // here.
        delete content;
        return;
    }
    m_drawer = new DrawerOverlay(page, content, widthFactor, [this] { closeDrawer(); });
    m_drawer->show();
    m_drawer->raise();
}

void Navigator::closeDrawer()
{
    if (!isDrawerOpen())
        return;
    m_drawer->hide();
    m_drawer->deleteLater();
    // Cleared before the signal, so that a slot sees the drawer closed and can open another. The
    // deletion waits because the close may come from a button inside the drawer.
    m_drawer = nullptr;
    emit drawerClosed();
}

bool Navigator::isDrawerOpen() const
{
    // A closed page lives on until its deferred deletion, and its drawer with it, so a non-null
    // pointer alone does not mean open.
    if (!m_drawer)
        return false;
    // A drawer whose page has been closed is on its way out with that page.
    for (const auto &entry : m_root->m_entries) {
        if (entry.widget == m_drawer->parent())
            return true;
    }
    return false;
}

void Navigator::showBusy(QWidget *indicator)
{
    if (!m_host) {
        delete indicator;
        return;
    }
    // Made once and reused: hideBusy() only hides it, and each call here replaces its indicator.
    if (!m_busy)
        m_busy = new BusyOverlay(m_host);
    static_cast<BusyOverlay *>(m_busy.data())->setIndicator(indicator);
    m_busy->setGeometry(m_host->rect());
    m_busy->show();
    m_busy->raise();
    // Raising the overlay covered the notice too, so a current one is brought back above it.
    if (m_notices && m_notices->currentWidget())
        m_notices->currentWidget()->raise();
}

void Navigator::hideBusy()
{
    if (m_busy)
        m_busy->hide();
}

bool Navigator::isBusy() const
{
    // isHidden() tells of the overlay's own state alone, so it stays busy while the host window is
    // off screen.
    return m_busy && !m_busy->isHidden();
}

bool Navigator::inHostWindow(QObject *object) const
{
    // The application's filter is also given objects that are no widgets, such as native windows;
    // the check makes the cast below valid. Menus and other popups are windows of their own, so
    // their input passes untouched.
    if (!m_host || !object->isWidgetType())
        return false;
    return static_cast<QWidget *>(object)->window() == m_host->window();
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        m_root->setGeometry(m_host->rect());
        if (m_busy)
            m_busy->setGeometry(m_host->rect());
        return false;
    }
    // Qt sends this before matching a key with shortcuts. Once accepted, the key arrives as an
    // ordinary KeyPress, which the end of this method swallows while busy.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps window shortcuts from firing behind the busy overlay.
        if (isBusy() && inHostWindow(watched)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (!isInputEvent(event->type()) || !inHostWindow(watched))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Repeats are consumed without acting, so holding Escape closes one layer and not the
            // whole stack.
            if (!key->isAutoRepeat())
                handleBackAction();
            return true;
        }
        // With nothing focused the window itself gets Tab and would start at the first widget
        // ever made in it; the top page starts its own order instead.
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        QWidget *top = m_root->top();
        if (tab && !isBusy() && top && !m_root->isAncestorOf(static_cast<QWidget *>(watched)) &&
            !QApplication::focusWidget()) {
            // The event passes this filter again, now aimed at a widget inside the root stack, so
            // the condition fails the second time and the page receives it.
            QCoreApplication::sendEvent(top, event);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        handleBackAction();
        return true;
    }
    // Other input for the host window is swallowed while busy and delivered normally otherwise.
    return isBusy();
}
