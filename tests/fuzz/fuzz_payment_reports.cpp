// The reader of the kept payment reports' file. Whatever the file holds, it gives the reports it
// could read and says whether anything else was there; what it gave, written again as the client
// writes the file, reads back as the same reports and sound.

#include "decoders.h"

#include "features/cart/controllers/pending_payment_reports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PendingPaymentReports::Contents contents = PendingPaymentReports::read(fuzz::bytes(data, size));
    for (const PendingPaymentReports::Report &report : contents.reports) {
        if (report.id.isEmpty() || report.method.isEmpty())
            fuzz::fail("PendingPaymentReports::read", "gave a report without an id or a method:", report.id);
    }
    const QByteArray written = PendingPaymentReports::write(contents.reports);
    const PendingPaymentReports::Contents again = PendingPaymentReports::read(written);
    if (again.damaged || again.reports != contents.reports)
        fuzz::fail("PendingPaymentReports", "cannot read back the file it wrote:", QString::fromUtf8(written));
    return 0;
}
