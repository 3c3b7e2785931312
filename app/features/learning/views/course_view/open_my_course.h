#pragma once

#include <QCoroTask>

// An enrolled course is opened the same way from anywhere: the learning controller is pointed at
// the course with no lesson selected and the curriculum tab chosen, its details load, then the
// student's course screen is pushed on the root stack. The caller holds the busy overlay.
namespace learning {
QCoro::Task<> openMyCourse(int id);
} // namespace learning
