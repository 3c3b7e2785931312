/*
 * Exercises the JSON layer the model decoders stand on. The text parsers get the raw input, then a
 * parsed document is walked value by value through the conversions. Besides not crashing, real
 * numbers must be finite, and dates and whole documents must read back as they were written.
 */
#include "decoders.h"

#include "core/json/date_time.h"

#include <cmath>

namespace {

// Every conversion a Reader applies to a field, on one value.
void convertEach(const Json &value)
{
    // Some conversions share a target, so one may start with what an earlier one left there. The
    // results are not checked.
    QString text;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    DateTime when;
    Json any;
    json::describe(value);
    json::textOf(value);
    json::convert::text(value, text);
    json::convert::integer(value, integer);
    json::convert::integerFromText(value, integer);
    json::convert::number(value, real);
    json::convert::realFromText(value, real);
    json::convert::textOf(value, text);
    json::convert::boolean(value, boolean);
    json::convert::dateTime(value, when);
    json::convert::any(value, any);
}

// Containers are converted as well as their children: [1,{"a":2}] makes four calls, for the array,
// 1, the object and 2.
void visit(const Json &value)
{
    convertEach(value);
    if (value.is_structured()) {
        for (const Json &child : value)
            visit(child);
    }
}

// The readers of texts, which fields written as text go through.
void readText(const QString &text)
{
    json::parseInteger(text);
    if (const std::optional<double> r = json::parseReal(text); r && !std::isfinite(*r))
        fuzz::fail("parseReal", "gave a number that is not finite:", text);
    if (const std::optional<DateTime> when = DateTime::parse(text)) {
        // Compares the moments, not the texts, as the input may spell a date differently from
        // toIso8601String.
        const QString written = when->toIso8601String();
        const std::optional<DateTime> again = DateTime::parse(written);
        if (!again || *again != *when)
            fuzz::fail("DateTime", "cannot read back what it wrote:", text + QStringLiteral(" -> ") + written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    visit(*j);
    // What the reader accepts, written out, reads back as the same document.
    const std::string written = j->dump();
    // Compared with the first dump, not the input, whose spacing may differ: { "a" : 1 } is
    // written as {"a":1}.
    const Decoded<Json> again = json::parse(QByteArray::fromStdString(written));
    if (!again || again->dump() != written)
        fuzz::fail("json::parse", "cannot read back its own document:", QString::fromStdString(written));
    return 0;
}
