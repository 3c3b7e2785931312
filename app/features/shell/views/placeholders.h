#pragma once

#include <QWidget>

class StyledLabel;

// Stand-ins for screens that other parts of the application build later. Each stand-in is a plain
// page with the screen's translated title, made by one function, so that a real screen replaces
// it by changing that function alone.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // titleKey is the English wording of the title, looked up in the translation map.
    explicit PlaceholderPage(const QString &titleKey, QWidget *parent = nullptr);

    QString titleKey() const { return m_titleKey; }
    QString title() const;

private:
    QString m_titleKey;
    StyledLabel *m_title;
};

namespace placeholders {

// Tab screens.
QWidget *cartPage();

} // namespace placeholders
