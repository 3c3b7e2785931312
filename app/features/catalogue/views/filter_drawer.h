#pragma once

#include "models/course/all_categories.h"
#include "models/course/level.h"
#include "models/settings/languages.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class HomeController;
class QComboBox;
class QVBoxLayout;

// One price choice; its label is also the value sent to the backend.
struct Price {
    QString name;
};

// The side panel that filters the all-courses list by category and price. Each opening makes a
// new panel, which loads the categories (and the levels and languages, which it does not show)
// and starts with nothing chosen.
class FilterDrawer : public QWidget {
    Q_OBJECT
public:
    explicit FilterDrawer(QWidget *parent = nullptr);

    // The choices of the price box, in order.
    const QList<Price> price{{QStringLiteral("Paid")}, {QStringLiteral("Free")}};

    // The categories of a status-200 answer; an empty list for another status whose "message"
    // is a text (that message shows as an error notice at the bottom); nothing when no usable
    // answer came. None of the three requests carries any header.
    static QCoro::Task<std::optional<CategoryList>> getCategories();
    static QCoro::Task<std::optional<LevelList>> getLevels();
    static QCoro::Task<std::optional<LanguageList>> getLanguages();

    // The id of the first category named name; none when no category has that name.
    static std::optional<int> getCode(const QList<AllCategory> &categories, const QString &name);

    // The values Apply sends.
    int chosenCategoryId() const { return m_categoryId; }
    QString priceText() const { return m_priceText; }

    QComboBox *categoryBox() const { return m_categoryBox; }
    QComboBox *priceBox() const { return m_priceBox; }

    // Closes the all-courses view's drawer and asks for the courses of the chosen category
    // and price.
    void apply();
    // Closes the all-courses view's drawer, reloads the whole list and the panel's lists.
    void reset();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadLists();
    void renderCategoryBox();
    void chooseCategory(int index);
    void choosePrice(int index);
    void resizeBoxes();
    QString categoryHint() const;
    QString priceHint() const;

    HomeController *m_home;
    // Nothing while the request runs or after one that brought no usable answer.
    std::optional<QList<AllCategory>> m_categories;
    std::optional<QString> m_categoryName;
    int m_categoryId = 0;
    std::optional<QString> m_chosenPrice;
    QString m_priceText;
    quint64 m_generation = 0;

    QWidget *m_categoryFrame;
    QComboBox *m_categoryBox;
    QWidget *m_priceFrame;
    QComboBox *m_priceBox;
};
