#pragma once

#include "models/course/course_model.h"

#include <QList>
#include <QWidget>

class AppBarWidget;
class CardGrid;
class QHBoxLayout;
class QStackedLayout;
class StyledLabel;

// A catalogue list screen: the top bar with its live search field over a list that refreshes
// when pulled past its top, holding a title row and a two-column grid of the search's matches,
// or of the whole list when nothing matches. The grid gives way to a small spinner while the
// list loads.
class SearchableGridView : public QWidget {
    Q_OBJECT
public:
    AppBarWidget *appBar() const { return m_appBar; }
    const QList<Course> &searchResults() const { return m_searchResults; }

    // Run by the top bar with the field's whole text at every change. The matches are taken
    // from the list as it is now and kept until the text changes again.
    void onSearchTextChanged(const QString &text);
    // Reloads the whole list; the pull to refresh.
    virtual void refresh() = 0;

protected:
    // name: "allCourse" gives the object names "allCourseView", "allCourseTitle", ...
    SearchableGridView(const QString &name, bool showFilterBtn, int itemHeight, QWidget *parent);

    virtual const QList<Course> &wholeList() const = 0;
    virtual bool isListLoading() const = 0;
    virtual QWidget *card(const Course &entry) = 0;
    // What every build of the screen does first: its first showing and each search.
    virtual void build() = 0;

    // The spinner while loading, else the cards of the matches or of the whole list.
    void renderItems();

    StyledLabel *title() const { return m_title; }
    QHBoxLayout *titleRow() const { return m_titleRow; }
    // Holds the scrolling list.
    QHBoxLayout *body() const { return m_body; }

private:
    QList<Course> m_searchResults;
    AppBarWidget *m_appBar;
    StyledLabel *m_title;
    QHBoxLayout *m_titleRow;
    QHBoxLayout *m_body;
    QStackedLayout *m_area;
    CardGrid *m_grid;
};

// The entries of list whose title or instructor contains text, ignoring case, in list order and
// each at most once; none for an empty text.
QList<Course> matchingCourses(const QList<Course> &list, const QString &text);
