// The PDF lesson page with Qt PDF, built as a library of its own (libapp_pdf.so) that the
// application loads when the first PDF lesson opens, so that start-up does not map Qt PDF.

#include "features/learning/views/pdf/pdf_view_page.h"

// The module's one entry, which newPdfViewPage finds by name.
extern "C" __attribute__((visibility("default"))) QWidget *app_new_pdf_view_page(const QString &url,
                                                                                 const QString &title)
{
    return new PDFViewPage(url, title);
}
