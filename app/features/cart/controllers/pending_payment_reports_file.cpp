#include "features/cart/controllers/pending_payment_reports.h"

#include "core/json/reader.h"

#include <QMap>

#include <optional>
#include <utility>

// The file's format alone, apart from where it lives, so that its reader can be tried on any
// bytes (tests/fuzz).

namespace {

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
    // The library takes a NUL byte for the end of the text: whatever follows one was not read.
    contents.damaged = reader.damaged || !reader.topIsObject || bytes.contains('\0');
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

QByteArray PendingPaymentReports::write(const QList<Report> &reports)
{
    Json file = Json::object();
    for (const Report &report : reports) {
        const Json entry{{"method", report.method.toStdString()},
                         {"response", report.response.toStdString()},
                         {"user_id", report.userId.toStdString()}};
        file[report.id.toStdString()] = entry.dump();
    }
    return QByteArray::fromStdString(file.dump(4));
}
