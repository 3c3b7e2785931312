#pragma once

// The frame of the course and class details pages: the scroll view under the collapsing header,
// the page that builds it once its details have loaded, and the area that floats the page's
// button over it.

#include "core/rx.h"
#include "ui/kit/collapsing_header_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class DetailsTabBar;
class StyledLabel;
class QGraphicsOpacityEffect;
class QStackedWidget;

// The nested scroll view of a details page: the header shrinks from 280 to 56 as the page
// scrolls, and under it the tab bar and the selected tab fill the rest of the page. Scrolling
// down inside a tab collapses the header first.
class DetailsScrollView : public CollapsingHeaderView {
    Q_OBJECT
public:
    static constexpr int expandedHeight = 280;
    static constexpr int collapsedHeight = 56;
    static constexpr int titleSpacing = 20;

    // views holds the tab contents; the tab bar switches it.
    DetailsScrollView(QWidget *collapsedTitle, QWidget *background, DetailsTabBar *tabBar,
                      QStackedWidget *views, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fadeBackground(int extent);

    QPointer<QGraphicsOpacityEffect> m_fade;
};

// A details page: a centred activity indicator while its details load, otherwise the content
// that the subclass builds from them. The content is built once the page is first shown, when
// the window's size is known, and again whenever one of the sources given to rebuildOn changes.
class DetailsPage : public QWidget {
    Q_OBJECT
public:
    bool isShowingIndicator() const;
    // The content while it shows, else null.
    DetailsScrollView *scrollView() const;

protected:
    explicit DetailsPage(QWidget *parent = nullptr);

    void rebuildOn(std::initializer_list<const RxBase *> sources);
    // Runs at every build, before isLoading() is asked (registrations of the page's controllers).
    virtual void prepareBuild() {}
    virtual bool isLoading() const = 0;
    // The units of the details tabs: one hundredth of the window's height and width.
    virtual DetailsScrollView *buildContent(double heightUnit, double widthUnit) = 0;

    void showEvent(QShowEvent *event) override;

private:
    void build();

    QStackedWidget *m_body;
    QWidget *m_indicator;
    QPointer<DetailsScrollView> m_content;
    bool m_shown = false;
};

// Places a button over content, centred at the bottom edge with bottomMargin below it. While a
// collapsing header above pushes the area's lower part out of the window, the button stays at
// the bottom of the part that shows.
class FloatingButtonArea : public QWidget {
    Q_OBJECT
public:
    FloatingButtonArea(QWidget *content, int bottomMargin, QWidget *parent = nullptr);

    // Replaces the button (null: none); takes ownership.
    void setButton(QWidget *button);
    QWidget *button() const { return m_button; }

    // Keeps the button in step with sources: whenever they change, choose() names the form the
    // button should have, and make() builds it when that form differs from the one shown.
    void followState(std::initializer_list<const RxBase *> sources, std::function<int()> choose,
                     std::function<QWidget *(int form)> make);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeButton();
    int visibleBottom() const;

    QWidget *m_content;
    QPointer<QWidget> m_button;
    int m_bottomMargin;
    std::optional<int> m_form;
};

// The title of a details page's collapsed header: the item's title on two lines at most.
StyledLabel *collapsedTitle(const QString &text);
// The collapsed header of a course's page: a back arrow (one back step), then its title.
QWidget *collapsedTitleWithBack(const QString &text);
