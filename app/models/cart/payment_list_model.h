#pragma once

#include "core/json/json.h"
#include "core/json/reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One payment method that the backend offers.
struct PaymentListModel {
    // Selects the payment flow.
    std::optional<QString> method;
    std::optional<QString> logo;

    static Decoded<PaymentListModel> fromJson(const Json &j, const json::Path &at = {});
    Json toJson() const;
};

// Decodes the JSON text of a list of methods and keeps, in order, only the methods this client
// can pay with (exact, case-sensitive names). A text that is not a list of objects fails as a whole.
Decoded<QList<PaymentListModel>> paymentListModelFromJson(const QByteArray &text);
Decoded<QList<PaymentListModel>> paymentListModelFromJson(const QString &text);
