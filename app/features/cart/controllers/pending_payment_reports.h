#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Payment reports the backend has not accepted yet. The student has paid by then, so a report
// is written down before it is sent and forgotten only once the backend has answered it; the
// file is readable by the user only. A file that cannot be read whole is never overwritten: it is
// set aside beside itself, and the reports that could still be read are kept.
class PendingPaymentReports {
public:
    struct Report {
        QString id;
        QString method;
        QString response;
        // The student who paid; a report is sent only while that student is signed in.
        QString userId;

        bool operator==(const Report &) const = default;
    };

    // What a file of kept reports holds: the reports that could be read, in the order they were
    // kept, and whether anything else in it could not.
    struct Contents {
        QList<Report> reports;
        bool damaged = false;
    };
    // The file's bytes: a JSON object from each report's id to the report as JSON text. An empty
    // file holds nothing and is sound.
    static Contents read(const QByteArray &bytes);
    // The file's bytes for these reports, which read() gives back whole.
    static QByteArray write(const QList<Report> &reports);

    // filePath empty: "pending_payment_reports.json" beside the default key-value store.
    explicit PendingPaymentReports(const QString &filePath = {});

    // Keeps a report and returns its id.
    QString add(const QString &method, const QString &response, const QString &userId);
    void remove(const QString &id);
    // In the order they were kept.
    QList<Report> all() const { return m_reports; }
    QString filePath() const { return m_filePath; }
    // Where the file was set aside because part of it could not be read; empty when it was sound.
    QString damagedCopy() const { return m_damagedCopy; }

private:
    void load();
    bool save() const;

    QString m_filePath;
    QString m_damagedCopy;
    // False when a damaged file could not be set aside: then it is left as it is.
    bool m_writable = true;
    QList<Report> m_reports;
};
