/*
 * Turns the option's leading or trailing alignment into a physical side after QComboBox has filled
 * it.
 */
#include "ui/kit/reading_combo_box.h"

#include <QStyleOptionComboBox>

void ReadingComboBox::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    option->textAlignment = QStyle::visualAlignment(layoutDirection(), option->textAlignment);
}
