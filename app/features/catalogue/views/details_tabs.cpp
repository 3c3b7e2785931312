/*
 * Draws a row of tab buttons and a stack of tab contents that stay in step through one shared
 * selected index. A click writes the index, and observers of it check the matching button and
 * switch the stack. The bar and the stack do not know each other, so labels and contents must be
 * given in the same order.
 */
#include "features/catalogue/views/details_tabs.h"

#include "config/styles.h"
#include "config/themes.h"
#include "ui/kit/tap_feedback.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>

namespace {

// One tab, painted by hand from the theme: a filled background and white text when checked,
// otherwise just text in the unselected colour.
class DetailsTabButton : public QAbstractButton {
public:
    static constexpr int labelPadding = 12;

    DetailsTabButton(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        TapFeedback::attach(this)->setShape(0);
        // Colours are read from the theme at each paint, so a repaint is enough to follow a change
        // of mode.
        observe(this, {&Themes::mode()}, [this] { update(); });
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(Themes::current().titleSmall.font());
        // A label 60 wide asks for 60 + 2 * 12 = 84.
        return QSize(fm.horizontalAdvance(text()) + 2 * labelPadding, DetailsTabBar::barHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = Themes::current();
        QPainter painter(this);
        if (isChecked())
            painter.fillRect(rect(), theme.indicatorColor);
        painter.setFont(theme.titleSmall.font());
        painter.setPen(isChecked() ? QColor(Qt::white) : AppStyles::unSelectedTabTextColor);
        const QRect area = rect().adjusted(labelPadding, 0, -labelPadding, 0);
        // When the row gives a tab less than its hint, the label is cut with an ellipsis inside
        // the padding.
        painter.drawText(area, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

DetailsTabBar::DetailsTabBar(DetailsTabsController *controller, const QStringList &objectNames,
                             QWidget *parent)
    : DetailsTabBar(&controller->tabs, &controller->tabController, objectNames, parent)
{}

// The handlers keep both pointers, so labels and selected must outlive the bar. The number of
// buttons is fixed by the labels present now.
DetailsTabBar::DetailsTabBar(Rx<QStringList> *labels, Rx<int> *selected, const QStringList &objectNames,
                             QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QStringList first = (*labels)();
    for (int i = 0; i < first.size(); ++i) {
        auto *button = new DetailsTabButton(first.at(i), this);
        // A missing name gives an empty object name, so objectNames may be shorter than the
        // labels.
        button->setObjectName(objectNames.value(i));
        row->addWidget(button, 1);
        // A click (or Enter) on the selected tab leaves the selection as it is, but would have
        // unchecked the button.
        connect(button, &QAbstractButton::clicked, this, [selected, i, button] {
            selected->set(i);
            button->setChecked(true);
        });
    }
    const auto select = [this, selected] {
        // The loop has no count of its own: it ends when tab() returns null past the last button.
        for (int i = 0; QAbstractButton *button = tab(i); ++i)
            button->setChecked(i == (*selected)());
    };
    observe(this, {selected}, select);
    select();
    observe(this, {labels}, [this, labels] {
        const QStringList now = (*labels)();
        for (int i = 0; QAbstractButton *button = tab(i); ++i) {
            // A shorter new list leaves the surplus buttons with empty text, and labels beyond the
            // existing buttons are not shown.
            button->setText(now.value(i));
            button->updateGeometry();
        }
    });
}

QAbstractButton *DetailsTabBar::tab(int index) const
{
    const QLayoutItem *item = layout()->itemAt(index);
    return item ? qobject_cast<QAbstractButton *>(item->widget()) : nullptr;
}

QStackedWidget *tabViews(DetailsTabsController *controller, const QList<QWidget *> &contents)
{
    return tabViews(&controller->tabController, contents);
}

QStackedWidget *tabViews(Rx<int> *selected, const QList<QWidget *> &contents)
{
    auto *views = new QStackedWidget;
    for (QWidget *content : contents)
        views->addWidget(content);
    observe(views, {selected}, [views, selected] { views->setCurrentIndex((*selected)()); });
    // The observer handles changes, and this call applies the index that is already selected.
    views->setCurrentIndex((*selected)());
    return views;
}
