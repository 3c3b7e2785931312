/*
 * Holds the payment reports in memory and rewrites the whole JSON file after each change. The
 * constructor settles the path and loads what an earlier run left; add() and remove() then edit
 * the list and call save(). Parsing and formatting are left to read() and write(), so the code
 * here deals with paths, permissions and failures. Once m_writable is false, changes live in
 * memory alone.
 */
#include "features/cart/controllers/pending_payment_reports.h"

#include "core/storage/key_value_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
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
    // With an empty store path, absolutePath() above gives the working directory, so the app data
    // folder replaces it.
    if (KeyValueStore::defaultStore().filePath().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(u"pending_payment_reports.json"_s);
}

} // namespace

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
    // A file that exists but cannot be opened counts as damaged, so it is moved aside and not
    // overwritten by the next save().
    const bool readable = file.open(QIODevice::ReadOnly);
    const Contents contents = readable ? read(file.readAll()) : Contents{{}, true};
    file.close();
    m_reports = contents.reports;
    if (!contents.damaged)
        return;
    // Never overwritten: the reports that could not be read may be payments nobody reported.
    QString aside = m_filePath + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    // section() drops the previous try's suffix, so taken names lead to "~2" and then "~3", not
    // "~2~3".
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
    // The damaged file has been moved away, so the reports that were read need a new file at
    // m_filePath.
    if (!m_reports.isEmpty())
        save();
}

QString PendingPaymentReports::add(const QString &method, const QString &response, const QString &userId)
{
    // Sortable by the time it was kept; the counter tells apart reports of the same millisecond.
    static int counter = 0;
    // Time 1700000000000 with counter 1 gives "001700000000000-000001"; the zero padding makes
    // text order match number order, which read() relies on when it sorts by id.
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
    // QSaveFile fills a temporary file and replaces the old one only in commit(), so a failure at
    // any step leaves the previous reports on disk.
    QSaveFile out(m_filePath);
    const QByteArray bytes = write(m_reports);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(ownerOnly) || out.write(bytes) != bytes.size() ||
        !out.commit()) {
        qCWarning(lcPendingReports).noquote() << "The payment reports could not be kept in" << m_filePath;
        return false;
    }
    return true;
}
