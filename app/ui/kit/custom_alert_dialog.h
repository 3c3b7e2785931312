#pragma once

#include <QColor>
#include <QFrame>
#include <functional>
#include <optional>

class QPushButton;

// A yes/no dialog body with a coloured title. Each button exists only when its callback is
// given; the dialog never closes itself (the caller shows and closes it).
class CustomAlertDialog : public QFrame {
    Q_OBJECT
public:
    CustomAlertDialog(std::optional<QString> title, std::function<void()> onYes, std::function<void()> onNo,
                      QWidget *content, QColor titleColor, QWidget *parent = nullptr);

    const std::optional<QString> title;
    const std::function<void()> onYes;
    const std::function<void()> onNo;
    QWidget *const content;
    const QColor titleColor;

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

private:
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
};
