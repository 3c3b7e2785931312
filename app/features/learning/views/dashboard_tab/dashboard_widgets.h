#pragma once

// Pieces the three lists of the Dashboard tab share: the page frame with its title, spinner,
// empty and no-result texts and grids; a keyboard-reachable frame around a card; and the screens
// that a card opens.

#include <QPointer>
#include <QWidget>

#include <functional>

class CardGrid;
class QStackedLayout;
class QVBoxLayout;
class RefreshScrollArea;
class StyledLabel;

// A card that the keyboard reaches: Tab focuses it (a ring in the primary colour shows), Enter
// or Space taps it, as a click does.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    CardFrame(QWidget *card, std::function<void()> onTap, QWidget *parent = nullptr);

    QWidget *card() const { return m_card; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_card;
    std::function<void()> m_onTap;
};

// One list of the Dashboard tab: a title line over the list area, in a body that refreshes when
// pulled past its top or on F5. The area shows one of: a small spinner, the centred empty text,
// the grid of search results, the no-result text, or the grid of the whole list.
class DashboardListPage : public QWidget {
    Q_OBJECT
public:
    enum class Shows { Spinner, Empty, SearchResults, NoResult, WholeList };

    Shows shows() const { return m_shows; }
    CardGrid *grid() const { return m_grid; }
    CardGrid *searchGrid() const { return m_searchGrid; }
    RefreshScrollArea *scrollArea() const { return m_scroll; }
    StyledLabel *title() const { return m_title; }
    // The text the empty or no-result state shows.
    QString stateText() const;

    // The pull to refresh: empties the list and starts its load; ignored while it loads.
    virtual void refresh() = 0;

protected:
    // name: "myCourse" gives the object names "myCoursePage", "myCourseGrid", ...
    DashboardListPage(const QString &name, int rowHeight, QWidget *parent);

    // Shows the spinner, the empty text, the search grid, the no-result text or the whole grid,
    // in that order of precedence, with the counts and cards given.
    void showSpinner();
    void showEmpty(const QString &text);
    void showNoResult(const QString &text);
    void showSearchResults(int count, std::function<QWidget *(int)> make);
    void showWholeList(int count, std::function<QWidget *(int)> make);
    // Row height of the search grid, asked at every showing of the results; the whole list's
    // row height by default.
    virtual int searchRowHeight() const { return m_rowHeight; }
    QVBoxLayout *contentLayout() const { return m_content; }

private:
    Shows m_shows = Shows::Spinner;
    RefreshScrollArea *m_scroll;
    QVBoxLayout *m_content;
    StyledLabel *m_title;
    QStackedLayout *m_area;
    StyledLabel *m_emptyText;
    StyledLabel *m_noResultText;
    CardGrid *m_grid;
    CardGrid *m_searchGrid;
    const int m_rowHeight;
    int m_searchGridRowHeight;
    const QString m_name;
};

// The screen the Dashboard's class cards open. (A course opens through learning::openMyCourse,
// a quiz pushes MyQuizDetailsPageView.)
namespace dashboard_screens {

// The enrolled student's class screen for ClassController's open class.
QWidget *myClassDetailsPage();

// Pushes page onto the root stack (or drops it when no navigator exists).
void push(QWidget *page);

} // namespace dashboard_screens
