#include "features/cart/controllers/pending_payment_reports.h"

#include "core/json/reader.h"
#include "core/storage/key_value_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPendingReports, "velmora.payment.reports", QtInfoMsg)

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString defaultPath()
{
    QString folder = QFileInfo(KeyValueStore::defaultStore().filePath()).absolutePath();
    if (KeyValueStore::defaultStore().filePath().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(u"pending_payment_reports.json"_s);
}

// Reads the members of the top object one by one, so that a file cut short or broken in the
// middle still gives every report written before the break.
class ReportsReader {
public:
    QList<std::pair<QString, QString>> members;
    bool damaged = false;
    bool topIsObject = false;

    bool key(std::string &name)
    {
        m_key = QString::fromStdString(name);
        return true;
    }
    bool string(std::string &value)
    {
        if (m_depth == 1)
            members.append({m_key, QString::fromStdString(value)});
        else
            damaged = true;
        return true;
    }
    bool null() { return other(); }
    bool boolean(bool) { return other(); }
    bool number_integer(Json::number_integer_t) { return other(); }
    bool number_unsigned(Json::number_unsigned_t) { return other(); }
    bool number_float(Json::number_float_t, const std::string &) { return other(); }
    bool binary(Json::binary_t &) { return other(); }
    bool start_object(std::size_t)
    {
        if (m_depth++ == 0)
            topIsObject = true;
        else
            damaged = true;
        return true;
    }
    bool start_array(std::size_t)
    {
        ++m_depth;
        damaged = true;
        return true;
    }
    bool end_object() { return end(); }
    bool end_array() { return end(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        damaged = true;
        return false;
    }

private:
    bool other()
    {
        damaged = true;
        return true;
    }
    bool end()
    {
        --m_depth;
        return true;
    }

    QString m_key;
    int m_depth = 0;
};

std::optional<PendingPaymentReports::Report> reportOf(const QString &id, const QString &text)
{
    const Decoded<Json> report = json::parse(text);
    if (id.isEmpty() || !report || !report->is_object())
        return std::nullopt;
    const auto member = [&](const char *key) -> std::optional<QString> {
        const auto it = report->find(key);
        if (it == report->end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    const std::optional<QString> method = member("method");
    const std::optional<QString> response = member("response");
    if (!method || method->isEmpty() || !response)
        return std::nullopt;
    return PendingPaymentReports::Report{id, *method, *response, member("user_id").value_or(QString())};
}

} // namespace

PendingPaymentReports::Contents PendingPaymentReports::read(const QByteArray &bytes)
{
    Contents contents;
    if (bytes.trimmed().isEmpty())
        return contents;
    ReportsReader reader;
    Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &reader);
    contents.damaged = reader.damaged || !reader.topIsObject;
    // Ids sort in the order the reports were kept; a repeated id keeps its last value.
    QMap<QString, QString> byId;
    for (const auto &[id, text] : std::as_const(reader.members))
        byId.insert(id, text);
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        if (const std::optional<Report> report = reportOf(it.key(), it.value()))
            contents.reports.append(*report);
        else
            contents.damaged = true;
    }
    return contents;
}

PendingPaymentReports::PendingPaymentReports(const QString &filePath)
    : m_filePath(filePath.isEmpty() ? defaultPath() : filePath)
{
    load();
}

void PendingPaymentReports::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    const bool readable = file.open(QIODevice::ReadOnly);
    const Contents contents = readable ? read(file.readAll()) : Contents{{}, true};
    file.close();
    m_reports = contents.reports;
    if (!contents.damaged)
        return;
    // Never overwritten: the reports that could not be read may be payments nobody reported.
    QString aside = m_filePath + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    for (int n = 2; QFile::exists(aside); ++n)
        aside = aside.section(u'~', 0, 0) + u'~' + QString::number(n);
    if (!QFile::rename(m_filePath, aside)) {
        qCWarning(lcPendingReports).noquote() << "The kept payment reports in" << m_filePath
                                              << "cannot be read whole, nor set aside; they are left as they are";
        m_writable = false;
        m_damagedCopy = m_filePath;
        return;
    }
    QFile::setPermissions(aside, ownerOnly);
    qCWarning(lcPendingReports).noquote() << "The kept payment reports could not be read whole; the file is kept as"
                                          << aside;
    m_damagedCopy = aside;
    if (!m_reports.isEmpty())
        save();
}

QString PendingPaymentReports::add(const QString &method, const QString &response, const QString &userId)
{
    // Sortable by the time it was kept; the counter tells apart reports of the same millisecond.
    static int counter = 0;
    const QString id = u"%1-%2"_s.arg(qlonglong(QDateTime::currentMSecsSinceEpoch()), 15, 10, QChar(u'0'))
                           .arg(++counter, 6, 10, QChar(u'0'));
    m_reports.append({id, method, response, userId});
    save();
    return id;
}

void PendingPaymentReports::remove(const QString &id)
{
    const auto gone = std::remove_if(m_reports.begin(), m_reports.end(), [&](const Report &r) { return r.id == id; });
    if (gone == m_reports.end())
        return;
    m_reports.erase(gone, m_reports.end());
    save();
}

bool PendingPaymentReports::save() const
{
    if (!m_writable)
        return false;
    Json file = Json::object();
    for (const Report &report : m_reports) {
        const Json entry{{"method", report.method.toStdString()},
                         {"response", report.response.toStdString()},
                         {"user_id", report.userId.toStdString()}};
        file[report.id.toStdString()] = entry.dump();
    }
    QSaveFile out(m_filePath);
    const QByteArray bytes = QByteArray::fromStdString(file.dump(4));
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(ownerOnly) || out.write(bytes) != bytes.size() ||
        !out.commit()) {
        qCWarning(lcPendingReports).noquote() << "The payment reports could not be kept in" << m_filePath;
        return false;
    }
    return true;
}
