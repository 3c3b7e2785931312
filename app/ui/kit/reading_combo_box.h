#pragma once

#include <QComboBox>

// A drop-down whose text starts on the reading side. Styled by a sheet, a box draws its text by
// its option's alignment taken as an absolute side, so under Arabic the text sat at the left,
// beside the arrow and away from where the row reads from.
class ReadingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void initStyleOption(QStyleOptionComboBox *option) const override;
};
