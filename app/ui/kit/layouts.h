#pragma once

class QLayout;
class QWidget;

// Removes and deletes every item of layout, widgets included.
void clearLayout(QLayout *layout);

// Takes widget out of its window at once and deletes it later: it may be the one whose tap led
// here.
void discardWidget(QWidget *widget);
