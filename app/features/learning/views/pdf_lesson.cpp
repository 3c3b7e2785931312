/*
 * Asks one static library entry, shared by all calls, for the page factory and yields null when
 * there is none.
 */
#include "features/learning/views/pdf_lesson.h"

#include "support/backend_module.h"

QWidget *newPdfViewPage(const QString &url, const QString &title)
{
    using NewPage = QWidget *(*)(const QString &, const QString &);
    static plugins::BackendEntry<NewPage> entry(QStringLiteral("libapp_pdf.so"), "app_new_pdf_view_page");
    const NewPage newPage = entry.get();
    return newPage ? newPage(url, title) : nullptr;
}
