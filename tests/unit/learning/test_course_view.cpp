#include "learning_fixture.h"
class TestCourseView : public QObject { Q_OBJECT };
QTEST_MAIN(TestCourseView)
#include "test_course_view.moc"
