#pragma once

#include <QString>

class QWidget;

// The PDF lesson page (PDFViewPage) of url, titled title. It comes with its own library and Qt
// PDF, loaded when the first PDF lesson opens rather than at start; null when that library cannot
// be loaded.
QWidget *newPdfViewPage(const QString &url, const QString &title);
