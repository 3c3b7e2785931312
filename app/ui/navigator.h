#pragma once

// Page stacks and window overlays.
//
// The root stack lies above the whole shell: its bottom page is the splash screen and then the
// shell, and details pages, dialogs and bottom sheets are pushed on it. Each of the shell's four
// bottom tabs has a stack of its own, whose pages stay inside the tab under the bottom bar.
//
// The back step (back()): a showing notice is closed and nothing else happens; otherwise the top
// of the root stack closes: a dialog or bottom sheet, else the drawer open over the top page,
// else the top page, and nothing when only one page is left. The user's back action (Esc, the
// mouse back button) runs the back step unless the busy overlay is up or the dialog in front
// refuses the back key.
//
// Closing a page releases the controllers it registered with the Locator and deletes the page
// once control returns to the event loop.

#include "core/locator.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

class NoticeHost;

// A stack of full-size entries in which only the top page and what lies above it show.
class PageStack : public QWidget {
    Q_OBJECT
public:
    explicit PageStack(Locator &locator, QWidget *parent = nullptr);
    ~PageStack() override;

    // Takes ownership of page.
    void push(QWidget *page);
    // Closes the top entry while another remains beneath it; false when nothing was closed.
    bool pop();
    // Closes the top entry and puts page in its place.
    void replaceTop(QWidget *page);
    // Puts page in place of the bottom entry and keeps the entries above it.
    void setRoot(QWidget *page);
    // Closes every entry.
    void clear();

    int depth() const { return int(m_entries.size()); }
    QWidget *top() const;
    QWidget *at(int index) const;
    // The stack that widget's page lies in, or null.
    static PageStack *of(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Navigator;
    struct Entry {
        QWidget *widget;
        bool opaque;
    };

    void insertEntry(int index, QWidget *widget, bool opaque);
    void closeEntry(int index);
    void relayout();

    Locator &m_locator;
    QList<Entry> m_entries;
};

// A page or a dialog's content that answers the user's back action itself (a quiz in progress
// asks before it is left, a download's progress cancels the download). When it is the top page,
// or the content of the dialog in front, the back action calls backRequested() instead of
// closing it.
class BackGuard {
public:
    virtual ~BackGuard() = default;
    virtual void backRequested() = 0;
};

// How a dialog or bottom sheet may be dismissed.
struct ModalOptions {
    bool barrierDismissible = true; // a tap outside the content closes it
    bool backDismissible = true;    // the user's back action closes it
    QColor barrierColor = QColor(0, 0, 0, 138);
};

class Navigator : public QObject {
    Q_OBJECT
public:
    static constexpr int tabCount = 4;

    // Pages and overlays are children of host and fill it. notices, when given, is what the back
    // step closes first.
    explicit Navigator(QWidget *host, NoticeHost *notices = nullptr, Locator &locator = Locator::instance(),
                       QObject *parent = nullptr);
    ~Navigator() override;

    // The most recently created navigator that still exists, or null.
    static Navigator *instance();

    PageStack *rootStack() const { return m_root; }
    // The stack of a bottom tab, made on first use; the shell places it in the tab's view.
    PageStack *tabStack(int tab);

    void push(QWidget *page);
    void pushOnTab(int tab, QWidget *page);
    // Replaces the top of the root stack (the splash screen hands over to the shell).
    void replace(QWidget *page);
    // Closes every overlay, every tab page and every root page, and shows page alone.
    void offAll(QWidget *page);

    // Closes the top of the root stack as described above, without looking at notices.
    bool pop();
    // The back step.
    bool back();

    // Shows content centred over a barrier, or as a sheet along the bottom edge; both go on the
    // root stack and take ownership of content.
    void showDialog(QWidget *content, const ModalOptions &options = {});
    void showBottomSheet(QWidget *content, const ModalOptions &options = {});
    // Closes the dialog or sheet that shows content, wherever it lies in the stack.
    bool closeModal(QWidget *content);

    // Opens content as the side drawer over the top page, sliding in from the end side.
    // widthFactor > 0 makes the panel that share of the page's width instead of the standard one.
    void openDrawer(QWidget *content, qreal widthFactor = 0);
    void closeDrawer();
    bool isDrawerOpen() const;

    // A spinner over the whole window that keeps input and the back action from the pages.
    // indicator, when given, shows in the spinner's place for this showing; the overlay owns it.
    void showBusy(QWidget *indicator = nullptr);
    void hideBusy();
    bool isBusy() const;

signals:
    void drawerClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleBackAction();
    void showModal(QWidget *content, bool sheet, const ModalOptions &options);
    bool inHostWindow(QObject *object) const;

    QPointer<QWidget> m_host;
    QPointer<NoticeHost> m_notices;
    Locator &m_locator;
    QPointer<PageStack> m_root;
    std::array<QPointer<PageStack>, tabCount> m_tabs;
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_busy;
};
