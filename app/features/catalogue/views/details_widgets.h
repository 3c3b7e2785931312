#pragma once

// Pieces that the course and class details pages share: tappable areas and raised buttons, the
// tab bar with its page-scoped controller, the scrolling frame under the collapsing header, the
// steps that leave a details page for a tab of the shell, and the reading of prices and ratings.

#include "config/fonts.h"
#include "config/themes.h"
#include "core/controller.h"
#include "core/json/json.h"
#include "core/rx.h"
#include "ui/kit/collapsing_header_view.h"
#include "ui/kit/styled_label.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class DashboardController;
class QGraphicsOpacityEffect;
class QStackedWidget;

// A clickable area around whatever its layout holds; it draws nothing itself. Clicks come from
// the mouse's press and release, as on a button.
class TapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit TapArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_feedback = nullptr;
};

// A button of rounded fill with a shadow under it, holding its content in its layout.
class RaisedButton : public TapArea {
    Q_OBJECT
public:
    using Fill = std::function<QColor(const Theme &)>;

    RaisedButton(Fill fill, qreal radius, qreal elevation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fill m_fill;
    qreal m_radius;
};

// A box of rounded corners filled with a colour of the running theme.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(RaisedButton::Fill fill, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RaisedButton::Fill m_fill;
    qreal m_radius;
};

// A glyph of the icon font that follows the theme's colours.
StyledLabel *iconLabel(QChar glyph, int pixelSize, std::function<QColor(const Theme &)> color,
                       app_fonts::IconStyle style = app_fonts::IconStyle::Solid, QWidget *parent = nullptr);
// A plain-text label in a style computed from the running theme.
StyledLabel *themedText(const QString &text, StyledLabel::Resolver style, QWidget *parent = nullptr);
// The theme's role with another size, weight or colour.
TextStyle roleStyle(const Theme &theme, const TextRole &role, std::optional<QColor> color = std::nullopt,
                    std::optional<int> pixelSize = std::nullopt, std::optional<int> weight = std::nullopt);

// The three tabs of a details page: translated labels and the selected index. Each opening of
// the page registers its own, so that the selection survives reloads of the details but not the
// page.
class DetailsTabsController : public Controller {
    Q_OBJECT
public:
    QStringList tabs;
    Rx<int> tabController{0};

protected:
    void buildTabs(const QStringList &english);
};

// Tabs sharing the width equally: the selected one on the theme's indicator box with a white
// label, the others with grey labels, in the theme's small title style.
class DetailsTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 46;

    // objectNames name the tab buttons, in the order of controller->tabs.
    DetailsTabBar(DetailsTabsController *controller, const QStringList &objectNames,
                  QWidget *parent = nullptr);
    // Tabs labelled labels over the selection held in selected.
    DetailsTabBar(const QStringList &labels, Rx<int> *selected, const QStringList &objectNames,
                  QWidget *parent = nullptr);

    QAbstractButton *tab(int index) const;
};

// The tab contents in order, switched by the controller's selected index; they cannot be swiped.
QStackedWidget *tabViews(DetailsTabsController *controller, const QList<QWidget *> &contents);
QStackedWidget *tabViews(Rx<int> *selected, const QList<QWidget *> &contents);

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

namespace details {

// The entry of the page stack that holds widget, or null when it lies on none.
QWidget *pageOf(QWidget *widget);
// Whether page is the top entry of the application's root stack.
bool isInFront(const QWidget *page);

// Enrols in the free item id through buyNow and, when that succeeded, leaves page for the
// Dashboard tab five seconds later (see leaveForDashboardLater). No id: nothing happens.
QCoro::Task<> enrolAndLeave(QPointer<QWidget> page, std::optional<qint64> id,
                            std::function<QCoro::Task<bool>(int id)> buyNow, DashboardController *dashboard);
// The stand-in for "no button": an empty widget of zero size.
QWidget *noButton();

// Leaves for the shell's Cart tab: back, select the tab, back once more (the second step closes
// a screen that lay between the shell and the details page).
void goToCart(DashboardController *dashboard);
// Sends a guest to the sign-in form that the Cart tab shows: back twice, then select the tab.
void goToSignIn(DashboardController *dashboard);
// Five seconds after a free enrolment: closes page and shows the Dashboard tab, but only when
// page is still in front then; a student who went elsewhere is left where they are.
void leaveForDashboardLater(QWidget *page, DashboardController *dashboard);
inline constexpr int leaveDelayMs = 5000;

// Whether a JSON amount is the number zero (0 and 0.0; a text never is).
bool isZero(const std::optional<Json> &amount);
// The amount as its JSON value prints (150, 99.5, 150.0); empty when absent.
QString amountText(const std::optional<Json> &amount);
// The average rating given to the stars: the value's text read as a real number, else 0.
double ratingOf(const std::optional<Json> &review);

// The translation of english.
QString translated(const QString &english);

} // namespace details
