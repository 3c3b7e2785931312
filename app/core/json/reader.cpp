#include "core/json/reader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace json {

namespace {

QString fromKey(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Deepest nesting of objects and lists, counted outside strings; stops early past the limit.
bool nestingWithin(QByteArrayView text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Builds the document bottom-up: the members of an open object or list wait on shared stacks,
// and each container is made once, at its exact size, when it closes. The library's own builder
// grows every object's member list as keys arrive, and the buffers it leaves behind fragment the
// heap: a 5 MB answer took twice the memory its document holds. The result is the same document,
// a repeated key included (its last value, in its first place).
class DocumentBuilder {
public:
    // The document, once the parser has accepted the whole text.
    std::optional<Json> take()
    {
        if (m_values.size() != 1 || !m_open.empty())
            return std::nullopt;
        return std::move(m_values.back());
    }

    bool null() { return push(Json(nullptr)); }
    bool boolean(bool value) { return push(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return push(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return push(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return push(Json(value)); }
    // A copy, not a move: the parser's buffer keeps its capacity and the copy is exactly sized.
    bool string(Json::string_t &value) { return push(Json(value)); }
    bool binary(Json::binary_t &value) { return push(Json(std::move(value))); }
    bool key(Json::string_t &value)
    {
        m_keys.push_back(value);
        return true;
    }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }

    bool end_object()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        const std::size_t count = m_values.size() - open.values;
        const std::vector<std::size_t> sources = memberSources(open.keys, count);
        Json object(Json::value_t::object);
        auto &members = object.get_ref<Json::object_t &>();
        members.reserve(count - std::size_t(std::count(sources.begin(), sources.end(), repeated)));
        if (sources.empty()) {
            // A small object: each key is looked up among the earlier ones.
            for (std::size_t i = 0; i < count; ++i) {
                std::string &name = m_keys[open.keys + i];
                Json &value = m_values[open.values + i];
                const auto same = std::find_if(members.begin(), members.end(),
                                               [&](const auto &member) { return member.first == name; });
                if (same != members.end())
                    same->second = std::move(value);
                else
                    members.emplace_back(std::move(name), std::move(value));
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                if (sources[i] == repeated)
                    continue;
                const std::size_t from = sources[i] == kept ? i : sources[i];
                members.emplace_back(std::move(m_keys[open.keys + i]), std::move(m_values[open.values + from]));
            }
        }
        m_keys.resize(open.keys);
        m_values.resize(open.values);
        return push(std::move(object));
    }

    bool end_array()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        Json list(Json::value_t::array);
        auto &elements = list.get_ref<Json::array_t &>();
        elements.reserve(m_values.size() - open.values);
        std::move(m_values.begin() + std::ptrdiff_t(open.values), m_values.end(),
                  std::back_inserter(elements));
        m_values.resize(open.values);
        return push(std::move(list));
    }

    // Thrown as the library's own builder throws it, so that messages stay the library's.
    template <class Exception> bool parse_error(std::size_t, const std::string &, const Exception &error)
    {
        throw error;
    }

private:
    struct Open {
        std::size_t values;
        std::size_t keys;
    };

    // Objects up to this size compare each key with the earlier ones; larger ones sort their keys,
    // so that a hostile answer of 100,000 keys costs n log n comparisons, not n squared. A hash
    // would be linear on average, but with a fixed hash function an answer could be made of keys
    // that all collide.
    static constexpr std::size_t smallObject = 32;
    static constexpr std::size_t kept = std::size_t(-1);
    static constexpr std::size_t repeated = std::size_t(-2);

    // For each of the count keys from first: kept (its own value stays), repeated (a later copy of
    // an earlier key: dropped) or the index of the last copy of it, whose value it takes. Empty
    // for a small object.
    std::vector<std::size_t> memberSources(std::size_t first, std::size_t count) const
    {
        if (count <= smallObject)
            return {};
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = i;
        const auto keyAt = [&](std::size_t i) -> const std::string & { return m_keys[first + i]; };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const int compared = keyAt(a).compare(keyAt(b));
            return compared != 0 ? compared < 0 : a < b;
        });
        std::vector<std::size_t> sources(count, kept);
        for (std::size_t run = 0; run < count;) {
            std::size_t end = run + 1;
            while (end < count && keyAt(order[end]) == keyAt(order[run]))
                sources[order[end++]] = repeated;
            if (end - run > 1)
                sources[order[run]] = order[end - 1];
            run = end;
        }
        return sources;
    }

    bool push(Json &&value)
    {
        m_values.push_back(std::move(value));
        return true;
    }
    bool open()
    {
        m_open.push_back({m_values.size(), m_keys.size()});
        return true;
    }

    std::vector<Json> m_values;
    std::vector<std::string> m_keys;
    std::vector<Open> m_open;
};

} // namespace

QString keyPath(const Path &at, std::string_view key)
{
    return at.isEmpty() ? fromKey(key) : at + u'.' + fromKey(key);
}

QString indexPath(const Path &at, qsizetype index)
{
    return at + u'[' + QString::number(index) + u']';
}

QString describe(const Json &value)
{
    if (value.is_object())
        return QStringLiteral("an object");
    if (value.is_array())
        return QStringLiteral("a list");
    QString text = dumped(value);
    constexpr qsizetype shown = 60;
    if (text.size() > shown)
        text = text.left(shown) + u"..."_s;
    return text;
}

QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    // nlohmann writes reals in their shortest round-trip form and keeps the ".0" of whole ones.
    return dumped(value);
}

std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    // Accumulated negatively so that the lowest qint64 fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        const int digit = text[i].unicode() - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<double> parseReal(QStringView text)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Decoded<Json> parse(QByteArrayView text)
{
    // The library's reader takes a NUL byte for the end of the text, so "[1]\0{...}" would read
    // as "[1]". JSON has no place for one, not even inside a text.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        return DecodeError{Path(), QStringLiteral("NUL byte at offset %1").arg(nul)};
    if (!nestingWithin(text, maxNesting))
        return DecodeError{Path(), QStringLiteral("JSON nested deeper than %1 levels").arg(maxNesting)};
    try {
        DocumentBuilder builder;
        std::optional<Json> document;
        if (Json::sax_parse(text.begin(), text.end(), &builder))
            document = builder.take();
        if (!document)
            return DecodeError{Path(), QStringLiteral("incomplete JSON")};
        return std::move(*document);
    } catch (const Json::parse_error &e) {
        QString message = QString::fromUtf8(e.what());
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const qsizetype end = message.indexOf(u"] "_s); message.startsWith(u'[') && end > 0)
            message.remove(0, end + 2);
        return DecodeError{Path(), message};
    } catch (const std::exception &e) {
        return DecodeError{Path(), QString::fromUtf8(e.what())};
    }
}

namespace convert {

QString text(const Json &value, QString &out)
{
    if (!value.is_string())
        return u"expected a text, got "_s + describe(value);
    out = QString::fromStdString(value.get_ref<const std::string &>());
    return {};
}

QString integer(const Json &value, qint64 &out)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return u"integer out of range: "_s + describe(value);
        out = qint64(u);
        return {};
    }
    if (!value.is_number_integer())
        return u"expected an integer, got "_s + describe(value);
    out = value.get<qint64>();
    return {};
}

QString integerFromText(const Json &value, qint64 &out)
{
    const std::optional<qint64> parsed = parseInteger(json::textOf(value));
    if (!parsed)
        return u"expected a decimal integer, got "_s + describe(value);
    out = *parsed;
    return {};
}

QString number(const Json &value, double &out)
{
    if (!value.is_number())
        return u"expected a number, got "_s + describe(value);
    out = value.get<double>();
    return {};
}

QString realFromText(const Json &value, double &out)
{
    const std::optional<double> parsed = parseReal(json::textOf(value));
    if (!parsed)
        return u"expected a number text, got "_s + describe(value);
    out = *parsed;
    return {};
}

QString textOf(const Json &value, QString &out)
{
    out = json::textOf(value);
    return {};
}

QString boolean(const Json &value, bool &out)
{
    if (!value.is_boolean())
        return u"expected a boolean, got "_s + describe(value);
    out = value.get<bool>();
    return {};
}

QString dateTime(const Json &value, DateTime &out)
{
    if (!value.is_string())
        return u"expected a date-time text, got "_s + describe(value);
    const std::optional<DateTime> parsed =
        DateTime::parse(QString::fromStdString(value.get_ref<const std::string &>()));
    if (!parsed)
        return u"not an ISO-8601 date-time: "_s + describe(value);
    out = *parsed;
    return {};
}

QString any(const Json &value, Json &out)
{
    out = value;
    return {};
}

} // namespace convert

Reader::Reader(const Json &j, Path at)
    : m_json(j)
    , m_at(std::move(at))
{
    if (!j.is_object())
        m_error = DecodeError{m_at, u"expected an object, got "_s + describe(j)};
}

const Json *Reader::find(std::string_view key) const
{
    if (!m_json.is_object())
        return nullptr;
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null())
        return nullptr;
    return &*it;
}

void Reader::fail(std::string_view key, const QString &message)
{
    fail(DecodeError{keyPath(m_at, key), message});
}

void Reader::fail(const DecodeError &error)
{
    if (!m_error)
        m_error = error;
}

} // namespace json
