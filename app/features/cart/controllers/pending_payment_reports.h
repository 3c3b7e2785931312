#pragma once

#include "core/storage/key_value_store.h"

#include <QList>
#include <QString>

// Payment reports the backend has not accepted yet. The student has paid by then, so a report
// is written down before it is sent and forgotten only once the backend has answered it; the
// file is readable by the user only.
class PendingPaymentReports {
public:
    struct Report {
        QString id;
        QString method;
        QString response;
        // The student who paid; a report is sent only while that student is signed in.
        QString userId;
    };

    // filePath empty: "pending_payment_reports.json" beside the default key-value store.
    explicit PendingPaymentReports(const QString &filePath = {});

    // Keeps a report and returns its id.
    QString add(const QString &method, const QString &response, const QString &userId);
    void remove(const QString &id);
    // In the order they were kept.
    QList<Report> all() const;
    QString filePath() const { return m_store.filePath(); }

private:
    KeyValueStore m_store;
};
