#pragma once

// The details pages in the real shell against the in-process fake backend: the details are
// loaded through the catalogue's controllers as a course or class tap does, then the page is
// pushed on the root stack above the shell.

#include "unit/shell/shell_fixture.h"

#include "config/main_globals.h"
#include "core/json/reader.h"
#include "models/course/course_main.h"
#include "features/catalogue/controllers/class_controller.h"
#include "features/catalogue/controllers/home_controller.h"
#include "features/learning/controllers/course_class_quiz_tab_controller.h"
#include "core/obtain_controller.h"
#include "ui/kit/styled_label.h"
#include "features/catalogue/views/class_details_page.h"
#include "features/catalogue/views/course_details_page.h"

#include <QAbstractButton>
#include <QTest>

// A course record decoded from the JSON text of a test's own; a fixture that does not decode ends
// the test program.
inline CourseMain courseFrom(const QByteArray &json)
{
    const Decoded<Json> parsed = json::parse(json);
    if (!parsed)
        qFatal("fixture JSON does not parse");
    const Decoded<CourseMain> course = CourseMain::fromJson(*parsed);
    if (!course)
        qFatal("fixture course does not decode: %s", qPrintable(course.error().toString()));
    return *course;
}

class DetailsFixture : public ShellFixture {
public:
    static constexpr char currencySymbol[] = "$";

    void startDetails()
    {
        start();
        main_globals::setCurrencySymbol(QString::fromLatin1(currencySymbol));
    }

    // A fresh shell; signedIn stores the student's token first, as an earlier sign-in would.
    MainNavigationPage *openShellAs(bool signedIn)
    {
        reset();
        if (signedIn)
            storeStudentToken();
        MainNavigationPage *shell = openShell();
        m_dashboard = shell->dashboardController();
        return shell;
    }

    CourseDetailsPage *openCourse(int id)
    {
        HomeController *home = obtainController<HomeController>();
        settle();
        home->courseId.set(id);
        QCoro::waitFor(home->getCourseDetails());
        auto *page = new CourseDetailsPage;
        navigator()->push(page);
        if (!QTest::qWaitFor([page] { return page->scrollView(); }, 5000))
            qWarning("the course page kept its indicator");
        return page;
    }

    ClassDetailsPage *openClass(int id)
    {
        ClassController *classes = obtainController<ClassController>();
        settle();
        classes->classId.set(id);
        QCoro::waitFor(classes->getClassDetails());
        auto *page = new ClassDetailsPage;
        navigator()->push(page);
        if (!QTest::qWaitFor([page] { return page->scrollView(); }, 5000))
            qWarning("the class page kept its indicator");
        return page;
    }

    DashboardController *dashboard() const { return m_dashboard; }

    // The texts of the labels inside widget, in layout order.
    static QStringList textsIn(const QWidget *widget)
    {
        QStringList texts;
        for (const QLabel *label : widget->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }

    // A user's click in the middle of widget.
    static void tap(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    int rootDepth() const { return navigator()->rootStack()->depth(); }
    QWidget *rootTop() const { return navigator()->rootStack()->top(); }

    // Waits until no request has come in for a while, then forgets the ones that came.
    // The Dashboard tab's lists, left by the student on tab.
    static CourseClassQuizTabController *dashboardListsOn(int tab)
    {
        auto *lists = obtainController<CourseClassQuizTabController>();
        lists->show(tab);
        return lists;
    }

    void quiet()
    {
        settle();
        backend().clearRequests();
    }

    // Keeps a picture of the window when DETAILS_SCREENSHOTS names a folder.
    void picture(const QString &name) { support::screenshot(window(), "DETAILS_SCREENSHOTS", name, 600); }

private:
    DashboardController *m_dashboard = nullptr;
};
