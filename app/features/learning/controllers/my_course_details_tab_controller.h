#pragma once

#include "core/controller.h"
#include "core/rx.h"

#include <QStringList>

#include <memory>

// The three tabs of the enrolled student's course screen: 0 Curriculum, 1 Files, 2 Q/A. One
// instance for the run, found through the Locator.
class MyCourseDetailsTabController : public Controller {
    Q_OBJECT
public:
    enum Tab { CurriculumTab = 0, FilesTab = 1, QuestionsTab = 2 };

    // Reads the labels from the translation map.
    MyCourseDetailsTabController();

    // The translated labels, in tab order; they follow a new map.
    Rx<QStringList> tabs;
    // The selected tab; none until onInit. The screen's tab bar follows it both ways.
    std::unique_ptr<Rx<int>> tabController;

    // Makes the tab selection, at the first tab, and starts following the map.
    void onInit() override;
};
