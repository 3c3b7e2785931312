#pragma once

#include <QAbstractButton>
#include <functional>
#include <optional>

class NetworkImageWidget;
class StyledLabel;

// The card of one course, class or quiz: picture with an optional price badge, title and
// instructor line. 174 px wide; the holding grid or list sets its height. A button: onTap runs on
// a click, Enter or Space.
class SingleItemCardWidget : public QAbstractButton {
    Q_OBJECT
public:
    SingleItemCardWidget(bool showPrice, const QString &image, const QString &title,
                         const std::optional<QString> &subTitle, std::function<void()> onTap, double price,
                         double discountPrice, QWidget *parent = nullptr);

    const bool showPrice;
    const QString image;
    const QString title;
    const std::optional<QString> subTitle;
    const std::function<void()> onTap;
    const double price;
    const double discountPrice;

    static constexpr int cardWidth = 174;

    // The shortest decimal form that reads back as the same number, always with a decimal
    // point: 100 gives "100.0", 12.5 gives "12.5".
    static QString priceText(double value);

    // A 120 px picture above the title block.
    QSize sizeHint() const override;

    // The badge (null when showPrice is false), the picture and the title, for tests and pictures.
    QWidget *priceBadge() const { return m_badge; }
    NetworkImageWidget *picture() const { return m_picture; }
    StyledLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NetworkImageWidget *m_picture = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_texts = nullptr;
    StyledLabel *m_title = nullptr;
};
