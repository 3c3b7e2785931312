#pragma once

// The Dashboard tab in the real shell, signed in, against the in-process fake backend.

#include "unit/shell/shell_fixture.h"

#include "core/obtain_controller.h"
#include "ui/kit/card_grid.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "features/learning/views/dashboard_tab/course_and_class.h"
#include "features/learning/views/dashboard_tab/dashboard_widgets.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

class DashboardFixture : public ShellFixture {
public:
    // A fresh shell for the signed-in student, on the Dashboard tab once its lists are in; with
    // arabicMap, the backend serves that Arabic translation map.
    CourseAndClass *openDashboard(const QByteArray &arabicMap = {})
    {
        reset();
        if (!arabicMap.isEmpty())
            serveLanguage("ar", arabicMap);
        storeStudentToken();
        m_shell = openShell();
        QTest::mouseClick(m_shell->bottomBar()->button(2), Qt::LeftButton);
        auto *page = qobject_cast<CourseAndClass *>(m_shell->tabScreen(2));
        if (page && !QTest::qWaitFor([page] { return page->isVisible(); }, 5000))
            qWarning("the Dashboard tab did not show");
        settle();
        backend().clearRequests();
        return page;
    }

    CourseClassQuizTabController *tabController() const
    {
        return obtainController<CourseClassQuizTabController>();
    }

    // Types into the page's search field as a user would, after emptying it.
    static void search(CourseAndClass *page, const QString &text)
    {
        QLineEdit *field = page->searchField();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
    }

    static void clickTab(CourseAndClass *page, int index)
    {
        QTest::mouseClick(page->tab(index), Qt::LeftButton);
    }

    // The cards the list page shows now (the grid made for rows in view), in order.
    static QList<CardFrame *> cards(DashboardListPage *page)
    {
        QList<CardFrame *> out;
        CardGrid *grid = page->shows() == DashboardListPage::Shows::SearchResults ? page->searchGrid()
                                                                                  : page->grid();
        for (int i = 0; i < grid->count(); ++i) {
            if (auto *frame = qobject_cast<CardFrame *>(grid->item(i)))
                out << frame;
        }
        return out;
    }

    MainNavigationPage *shell() const { return m_shell; }

private:
    MainNavigationPage *m_shell = nullptr;
};
