#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Values that widgets keep for the page they lie on, so that a widget built again in the same
// page (after scrolling out of view and back, say) finds its earlier state. The page is the
// nearest entry of a PageStack, else the top-level window; its storage goes with it.
namespace page_storage {

QVariant read(const QWidget *widget, const QString &key);
void write(QWidget *widget, const QString &key, const QVariant &value);

} // namespace page_storage
