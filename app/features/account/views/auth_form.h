#pragma once

// Building blocks that the sign-in and register forms share, so that both look alike.

#include "core/rx.h"
#include "ui/kit/styled_label.h"
#include "ui/kit/link_button.h"

#include <QPushButton>
#include <QStackedWidget>

class QScrollArea;

// Shows its content, or only a small centred activity indicator while loading is true.
class LoadingSwitch : public QStackedWidget {
    Q_OBJECT
public:
    LoadingSwitch(const Rx<bool> &loading, QWidget *content, QWidget *parent = nullptr);

    bool isShowingIndicator() const { return currentIndex() == 1; }
};

namespace auth_form {

struct Form {
    QScrollArea *list;
    StyledLabel *heading;
    QPushButton *button;
    LinkButton *link;
};

// A form as one vertically scrolling list, top to bottom: the picture (70 x 70), the heading (the
// theme's title (medium) style at size 24), rows, the button (its label on the theme's primary
// colour, corner radius 5) and the link (title (medium) at size 16). Texts are set by the caller.
Form build(const QList<QWidget *> &rows, const QString &buttonName, const QString &linkName);

} // namespace auth_form
