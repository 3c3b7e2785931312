// The cart, orders and billing addresses.

#include "store_helpers.h"

#include <QSet>

namespace fake {

// Takes a student from cart to enrolment, working on JSON records held by the store. Cart lines
// carry the buyer's user_id and a tracking text, which makeOrder copies into the order it appends
// to orders_. An order of zero cents goes straight to completeOrder; another stays pending until a
// payment finds it through pendingOrder. completeOrder enrols the buyer and then clears the bought
// lines with removeCartItems, which buyNow also uses after enrolling in a free course without an
// order. Handlers that dereference c.user need it set before they run.
Answer Store::addToCart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    const Json *item = itemById(c.args[0].toInt());
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    if (enrolled(*item, userId))
        return refuse(400, QStringLiteral("You have already purchased this course."));
    // A missing "items" key becomes null here; the loop sees null as empty and push_back turns it
    // into an array.
    Json &items = cart_["items"];
    Json tracking;
    for (const Json &entry : items) {
        // When intOf yields no value the comparison is unequal, so an entry without a readable
        // owner is skipped, not given to user 0.
        if (intOf(get(entry, "user_id")) != userId)
            continue;
        if (get(entry, "course_id") == get(*item, "id"))
            return refuse(400, QStringLiteral("Course already added in your cart."));
        // The loop runs on after finding a tracking text, because a later entry may still be the
        // same course and has to be refused.
        tracking = get(entry, "tracking");
    }
    // Only the first line of a student's cart gets a fresh tracking text; later lines reuse it, so
    // the whole cart shares one.
    if (tracking.is_null())
        tracking = utf8(newTracking());
    // The price is fixed when the course is added. makeOrder sums this stored value and does not
    // ask effectivePrice again.
    items.push_back(Json{{"id", nextIdIn(items)},
                         {"user_id", userId},
                         {"course_id", get(*item, "id")},
                         {"tracking", tracking},
                         {"price", effectivePrice(*item)}});
    return ok(QStringLiteral("Course added to your cart."));
}

Answer Store::removeFromCart(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json &items = cart_["items"];
    for (auto it = items.begin(); it != items.end(); ++it) {
        // Both the line id and the owner must match, so another student's line gets the same 404
        // as one that does not exist.
        if (intOf(get(*it, "id")) == c.args[0].toInt() && intOf(get(*it, "user_id")) == userId) {
            // Erasing invalidates the iterator, so the method has to return here and not carry on
            // with the loop.
            items.erase(it);
            return ok(QStringLiteral("Removed from cart"));
        }
    }
    return refuse(404, QStringLiteral("Cart item not found."));
}

Answer Store::cartList(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    // Starting from an explicit array makes an empty cart answer [] and not null.
    Json list = Json::array();
    for (const Json &entry : cart_["items"]) {
        if (intOf(get(entry, "user_id")) == userId)
            list.push_back(entry);
    }
    return ok(QStringLiteral("Getting cart list"), list);
}

// A code that does not apply is an ordinary answer with "success" false, as the cart expects.
Answer Store::applyCoupon(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    if (!body)
        return refuse(400, QStringLiteral("The request body must be a JSON object."));
    const QString code = textOf(get(*body, "code"));
    const double total = textOf(get(*body, "total")).remove(u',').toDouble();
    // The first coupon with the given code decides the answer, even when its minimum is not met.
    for (const Json &coupon : cart_["coupons"]) {
        if (textOf(get(coupon, "code")) != code)
            continue;
        if (total < realOf(get(coupon, "min_total")))
            return reply(200, Json{{"success", false}, {"message", "The total is too low for this coupon."}});
        // A coupon with a numeric "percent" takes a share, otherwise "amount" is taken off. 15
        // percent of 200 gives 30; an amount of 50 on a total of 30 is cut to 30, so the new total
        // stops at 0.
        const double discount =
            std::min(total, get(coupon, "percent").is_number() ? total * realOf(get(coupon, "percent")) / 100
                                                               : realOf(get(coupon, "amount")));
        return reply(200, Json{{"success", true},
                               {"total", utf8(formatAmount(total - discount))},
                               {"discount", utf8(formatAmount(discount))},
                               {"message", "Coupon applied successfully."}});
    }
    return reply(200, Json{{"success", false}, {"message", "Invalid coupon code."}});
}

Answer Store::buyNow(Context &c)
{
    const std::optional<Json> body = jsonBody(c.request);
    // A body that is not JSON, a missing id and an unknown id all end in the same 404 below.
    const std::optional<int> id = body ? intOf(get(*body, "id")) : std::nullopt;
    Json *item = id ? itemById(*id) : nullptr;
    if (!item)
        return refuse(404, QStringLiteral("Course not found."));
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    // The list price decides here, whereas addToCart stores effectivePrice.
    if (realOf(get(*item, "price")) != 0)
        return refuse(400, QStringLiteral("This course is not free."));
    if (enrolled(*item, userId))
        return refuse(400, QStringLiteral("You are already enrolled."));
    enrol(*item, userId, 0, utf8(newTracking()));
    // The course may also be lying in the cart; its line goes, so that a later makeOrder does not
    // include it.
    removeCartItems(userId, {*id});
    return ok(QStringLiteral("Successfully enrolled"));
}

void Store::removeCartItems(int userId, const QSet<int> &courseIds)
{
    Json &cartItems = cart_["items"];
    // remove_if moves the lines to keep to the front and erase cuts off the rest. With courses 3,
    // 5 and 8 in the user's cart and courseIds {5}, the lines for 3 and 8 remain in order.
    cartItems.erase(std::remove_if(cartItems.begin(), cartItems.end(),
                                   [&](const Json &i) {
                                       return intOf(get(i, "user_id")) == userId &&
                                              courseIds.contains(intOf(get(i, "course_id")).value_or(0));
                                   }),
                    cartItems.end());
}

// The client decodes exactly these keys, in this order, with the country as an object.
Json Store::addressCard(const Json &address) const
{
    Json out = Json::object();
    for (const char *key :
         {"id", "tracking_id", "user_id", "first_name", "last_name", "company_name", "country", "address1",
          "address2", "city", "zip_code", "phone", "email", "details", "payment_method"}) {
        // Addresses store the country as an id, so this key alone is looked up and expanded. Keys
        // outside the list, such as the "_state" that makeOrder stores, do not reach the client.
        if (std::string_view(key) != "country") {
            out[key] = get(address, key);
            continue;
        }
        const Json *country = findById(countries_, intOf(get(address, "country")).value_or(0));
        // Stays null when the id matches no country.
        Json card = nullptr;
        if (country) {
            card = Json::object();
            for (const char *field :
                 {"id", "name", "iso3", "iso2", "phonecode", "currency", "capital", "active_status"})
                card[field] = get(*country, field);
        }
        out[key] = card;
    }
    return out;
}

Answer Store::billingAddresses(Context &c)
{
    Json list = Json::array();
    for (const Json &address : addresses_) {
        if (get(address, "user_id") == get(*c.user, "id"))
            list.push_back(addressCard(address));
    }
    return ok(QStringLiteral("Getting billing addresses"), list);
}

// Searches from the newest order back, so the latest pending one wins, and returns null if there
// is none. The pointer refers into orders_: do not keep it across a push_back, which may move the
// elements.
Json *Store::pendingOrder(int userId)
{
    for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
        if (intOf(get(*it, "user_id")) == userId && get(*it, "status") == "pending")
            return &*it;
    }
    return nullptr;
}

// Shared by free orders and by makePayment. The order must be the stored one, not a copy, because
// its status is changed in place.
void Store::completeOrder(Json &order)
{
    const int userId = intOf(get(order, "user_id")).value_or(0);
    const std::string tracking = textOf(get(order, "tracking")).toStdString();
    QSet<int> bought;
    for (const Json &line : get(order, "items")) {
        const int id = intOf(get(line, "course_id")).value_or(0);
        // Recorded even if the course is gone or the student is already enrolled, so the cart line
        // is cleared in those cases too.
        bought.insert(id);
        // The enrolled check prevents a second enrolment, for instance when buyNow was used after
        // the order was placed. The price comes from the order line, which is what the student
        // agreed to pay.
        if (Json *item = itemById(id); item && !enrolled(*item, userId))
            enrol(*item, userId, get(line, "price"), tracking);
    }
    removeCartItems(userId, bought);
    // Once paid, the order is no longer found by pendingOrder, so a repeated payment report cannot
    // complete it again.
    order["status"] = "paid";
}

// An order covers the whole cart. A free one enrols at once; a paid one waits for "/make-payment/".
Answer Store::makeOrder(Context &c)
{
    const int userId = intOf(get(*c.user, "id")).value_or(0);
    Json items = Json::array();
    // Summing whole cents avoids the rounding drift of doubles: 19.99 and 5.01 make 1999 + 501 =
    // 2500.
    qint64 cents = 0;
    std::string tracking;
    for (const Json &entry : cart_["items"]) {
        if (intOf(get(entry, "user_id")) != userId)
            continue;
        // The first non-empty tracking text among the student's lines becomes that of the order.
        if (tracking.empty())
            tracking = textOf(get(entry, "tracking")).toStdString();
        items.push_back(Json{{"course_id", get(entry, "course_id")}, {"price", get(entry, "price")}});
        cents += centsOf(get(entry, "price"));
    }
    if (items.empty())
        return refuse(400, QStringLiteral("Your cart is empty."));

    const QString billing = formField(c.request, "billing_address");
    Json billingId;
    if (billing == u"previous") {
        const Json *address = findById(addresses_, formField(c.request, "old_billing").toInt());
        // Another student's address is refused just like an unknown one.
        if (!address || intOf(get(*address, "user_id")) != userId)
            return refuse(422, QStringLiteral("The selected billing address is invalid."));
        billingId = get(*address, "id");
    } else if (billing == u"new") {
        for (const char *key : {"first_name", "last_name", "address1", "phone", "email"}) {
            if (formField(c.request, key).trimmed().isEmpty())
                return refuse(422, QStringLiteral("The %1 field is required.").arg(QLatin1String(key)));
        }
        const int countryId = formField(c.request, "country").toInt();
        if (!findById(countries_, countryId))
            return refuse(422, QStringLiteral("The country field is required."));
        Json city = nullptr;
        // The city id is looked up through the states of every country. An id that matches nothing
        // leaves the city null, which is accepted.
        for (const Json &country : countries_) {
            for (const Json &state : get(country, "states")) {
                if (const Json *found = findById(get(state, "cities"), formField(c.request, "city").toInt()))
                    city = get(*found, "name");
            }
        }
        const QString addressTracking = formField(c.request, "tracking_id");
        // The address is stored only after the last check that can refuse, so a refused request
        // leaves nothing behind.
        billingId = nextIdIn(addresses_);
        addresses_.push_back(
            Json{{"id", billingId},
                 {"tracking_id", addressTracking.isEmpty() ? tracking : utf8(addressTracking)},
                 {"user_id", userId},
                 {"first_name", utf8(formField(c.request, "first_name"))},
                 {"last_name", utf8(formField(c.request, "last_name"))},
                 {"company_name", nullptr},
                 {"country", countryId},
                 {"address1", utf8(formField(c.request, "address1"))},
                 {"address2", nullptr},
                 {"city", city},
                 {"zip_code", nullptr},
                 {"phone", utf8(formField(c.request, "phone"))},
                 {"email", utf8(formField(c.request, "email"))},
                 {"details", nullptr},
                 {"payment_method", nullptr},
                 {"_state", formField(c.request, "state").toInt()}});
    } else {
        return refuse(422, QStringLiteral("The billing address must be \"new\" or \"previous\"."));
    }

    // A new order replaces one that was never paid.
    if (Json *previous = pendingOrder(userId))
        (*previous)["status"] = "abandoned";
    // The cart is left as it is; completeOrder clears it, so a student who does not pay can order
    // the same cart again.
    orders_.push_back(Json{{"id", nextIdIn(orders_)},
                           {"user_id", userId},
                           {"tracking", tracking},
                           {"billing_id", billingId},
                           {"cents", cents},
                           {"items", items},
                           {"status", "pending"}});
    // The order is appended first because completeOrder marks the stored record as paid.
    if (cents == 0) {
        completeOrder(orders_.back());
        return reply(200, Json{{"success", true}, {"type", "Free"}, {"message", "Successfully enrolled"}});
    }
    return reply(200, Json{{"success", true},
                           {"type", "Paid"},
                           {"message", "Order placed successfully, please complete the payment"}});
}

} // namespace fake
