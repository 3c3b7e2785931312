#pragma once

#include "models/settings/country.h"

#include <QList>
#include <QWidget>

#include <optional>

class PaymentController;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Between the cart and the payment: the amount, a saved billing address or a new one with its
// country, state and city, and the button that sends the order.
class CheckoutPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckoutPage(QWidget *parent = nullptr);

    // Entries and choice of one picker. selected is none until its list has arrived; an empty
    // list selects the placeholder entry ("Null", 0).
    struct Picker {
        std::optional<QList<AllCountry>> entries;
        std::optional<AllCountry> selected;
        bool loading = false;
        int generation = 0;
    };

    const Picker &countries() const { return m_countries; }
    const Picker &states() const { return m_states; }
    const Picker &cities() const { return m_cities; }
    int selectedAddressIndex() const { return m_selectedAddressIndex; }
    bool showsNewAddress() const;
    QPushButton *orderButton() const { return m_orderButton; }
    QComboBox *countryBox() const { return m_countryBox; }
    QComboBox *stateBox() const { return m_stateBox; }
    QComboBox *cityBox() const { return m_cityBox; }

    void selectCountry(int index);
    void selectState(int index);
    void selectCity(int index);
    void chooseAddress(int index);
    void toggleNewAddress();

private:
    enum class Level { Country, State, City };

    void getDrops();
    void loadStates(std::optional<int> countryId);
    void loadCities(std::optional<int> stateId);
    void renderAddresses();
    void renderPickers();
    void renderOrderButton();
    void order();
    QWidget *buildForm();

    PaymentController *m_payment;
    int m_selectedAddressIndex = 0;
    bool m_showNewAddress = false;
    bool m_profileFilled = false;
    Picker m_countries;
    Picker m_states;
    Picker m_cities;

    QWidget *m_spinner;
    QPushButton *m_toggle;
    QWidget *m_form;
    QWidget *m_savedList;
    QVBoxLayout *m_savedCards;
    QComboBox *m_countryBox;
    QComboBox *m_stateBox;
    QComboBox *m_cityBox;
    QWidget *m_countrySpinner;
    QWidget *m_stateSpinner;
    QWidget *m_citySpinner;
    QWidget *m_stateBlock;
    QWidget *m_cityBlock;
    QPushButton *m_orderButton;
    QString m_orderButtonState;
};
