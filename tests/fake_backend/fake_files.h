#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

// Files the fake serves below the root URL, made on request so that the seeded data only names
// them. Text needs a QGuiApplication (fonts); without one the pictures and pages stay blank.
namespace fake::files {

// A PNG of the given size in a colour derived from seed, with label written across it.
QByteArray picturePng(const QString &label, QSize size, quint32 seed);

// A one-page PDF document titled title.
QByteArray documentPdf(const QString &title);

// A ZIP archive (stored, not compressed) of (entry name, content) pairs, in order.
QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &entries);

} // namespace fake::files
