#pragma once

// The tab bar of a details page and the stack of tab contents it switches.

#include "core/rx.h"
#include "features/catalogue/controllers/details_tabs_controller.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QStackedWidget;

// Tabs sharing the width equally: the selected one on the theme's indicator box with a white
// label, the others with grey labels, in the theme's small title style.
class DetailsTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 46;

    // objectNames name the tab buttons, in the order of controller->tabs.
    DetailsTabBar(DetailsTabsController *controller, const QStringList &objectNames,
                  QWidget *parent = nullptr);
    // Tabs labelled by labels, which they follow, over the selection held in selected.
    DetailsTabBar(Rx<QStringList> *labels, Rx<int> *selected, const QStringList &objectNames,
                  QWidget *parent = nullptr);

    QAbstractButton *tab(int index) const;
};

// The tab contents in order, switched by the controller's selected index; they cannot be swiped.
QStackedWidget *tabViews(DetailsTabsController *controller, const QList<QWidget *> &contents);
QStackedWidget *tabViews(Rx<int> *selected, const QList<QWidget *> &contents);
