#include "features/cart/controllers/pending_payment_reports.h"

#include "core/json/reader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString defaultPath()
{
    QString folder = QFileInfo(KeyValueStore::defaultStore().filePath()).absolutePath();
    if (KeyValueStore::defaultStore().filePath().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(u"pending_payment_reports.json"_s);
}

} // namespace

PendingPaymentReports::PendingPaymentReports(const QString &filePath)
{
    m_store.open(filePath.isEmpty() ? defaultPath() : filePath);
}

QString PendingPaymentReports::add(const QString &method, const QString &response, const QString &userId)
{
    // Sortable by the time it was kept; the counter tells apart reports of the same millisecond.
    static int counter = 0;
    const QString id = u"%1-%2"_s.arg(qlonglong(QDateTime::currentMSecsSinceEpoch()), 15, 10, QChar(u'0'))
                           .arg(++counter, 6, 10, QChar(u'0'));
    Json report = Json::object();
    report["method"] = method.toStdString();
    report["response"] = response.toStdString();
    report["user_id"] = userId.toStdString();
    m_store.write(id, QString::fromStdString(report.dump()));
    return id;
}

void PendingPaymentReports::remove(const QString &id)
{
    m_store.remove(id);
}

QList<PendingPaymentReports::Report> PendingPaymentReports::all() const
{
    QStringList ids = m_store.keys();
    std::sort(ids.begin(), ids.end());
    QList<Report> reports;
    for (const QString &id : ids) {
        const Decoded<Json> report = json::parse(m_store.readText(id).value_or(QString()));
        if (!report || !report->is_object())
            continue;
        const auto text = [&](const char *key) {
            const auto it = report->find(key);
            return it != report->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
        };
        reports.append({id, text("method"), text("response"), text("user_id")});
    }
    return reports;
}
