#pragma once

#include "core/controller.h"
#include "core/http/result.h"
#include "core/json/json.h"
#include "core/storage/key_value_store.h"
#include "core/rx.h"
#include "models/cart/cart_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class AccountController;

// The signed-in student's cart: its items with their courses, the tracking id, the coupon
// state and the total. One instance for the run, found through the Locator.
class CartController : public Controller {
    Q_OBJECT
public:
    CartController();

    AccountController *accountController;
    KeyValueStore &box;
    // True while the list loads or an item is removed.
    Rx<bool> isLoading{false};
    // Always replaced as a whole, in the server's order.
    RxList<CartList> cartList;
    // Tracking id of the first item of the last non-empty list.
    Rx<QString> tracking;
    Rx<bool> couponApplied{false};
    // The sum of the prices, or the discounted total of an accepted coupon.
    Rx<double> total{0.0};
    Rx<QString> couponMessage;

    void onInit() override;

    // Ok: the items; NoResult: a status other than 200 (the list is then empty); Error: no
    // answer or one that does not decode (the list is then empty too).
    QCoro::Task<Result<QList<CartList>>> getCartList();
    // Sums the prices in whole cents into total and returns its text ("1500.0").
    QString totalAmount();
    // total is the amount the coupon applies to. Ok: the accepted answer; NoResult: refused
    // (shown as a notice) or a status other than 200 (state unchanged).
    QCoro::Task<Result<Json>> applyCoupon(std::optional<QString> code, double total);
    void removeCoupon();
    // Ok: the backend's message as JSON text; the list is emptied until the next reload.
    QCoro::Task<Result<QString>> removeToCart(int id);

    // Tells the screens that observe the controller as a whole to rebuild.
    void update() { emit updated(); }

    // A real as the backend reads it: the shortest text that reads back the same, ".0" kept on
    // whole numbers (1500.0, 19.99).
    static QString amountText(double value);

signals:
    void updated();

private:
    bool m_applyingCoupon = false;
    bool m_removing = false;
};
