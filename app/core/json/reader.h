#pragma once

#include "core/json/date_time.h"
#include "core/json/json.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

namespace json {

using ::Decoded;
using ::DecodeError;

// Where a value sits: "data.lessons[3]"; empty for the top level.
using Path = QString;

QString keyPath(const Path &at, std::string_view key);
QString indexPath(const Path &at, qsizetype index);

// A short description of a value for error messages: "x" quoted, numbers as written,
// "an object" and "a list" for containers.
QString describe(const Json &value);

// The text of a value: a text unchanged, an integer in decimal digits, a real in its shortest
// form with a point ("4.0"), true/false, "null" for null; containers as their JSON text.
QString textOf(const Json &value);
// A decimal integer with an optional sign and nothing else ("1.0", " 1" and "0x1" fail).
std::optional<qint64> parseInteger(QStringView text);
// A decimal number with an optional sign, fraction and exponent; no NaN or infinity.
std::optional<double> parseReal(QStringView text);

// Parses outside bytes; malformed, truncated or too deeply nested text, or text holding a NUL
// byte, gives an error, never an exception. Nesting is bounded because copying and writing a
// value recurse. A repeated key keeps its first place and its last value.
inline constexpr int maxNesting = 256;
Decoded<Json> parse(QByteArrayView text);
inline Decoded<Json> parse(const QByteArray &text)
{
    return parse(QByteArrayView(text));
}
inline Decoded<Json> parse(const QString &text)
{
    return parse(QByteArrayView(text.toUtf8()));
}

// Modes of a read: a default value of the field's type, or one of these.
struct Required_t {
    explicit constexpr Required_t() = default;
};
// A missing or null key fails the decode.
inline constexpr Required_t Required{};

struct NotKept_t {
    explicit constexpr NotKept_t() = default;
};
// Pass as the field: the key is read and type-tested, and nothing is stored.
inline constexpr NotKept_t NotKept{};

// A conversion of a present, non-null value: returns a null QString on success, else the
// reason. Custom reads (Reader::read) take one of these.
template <class V> using Convert = QString (*)(const Json &value, V &out);

namespace convert {
QString text(const Json &value, QString &out);
QString integer(const Json &value, qint64 &out);
QString integerFromText(const Json &value, qint64 &out);
QString number(const Json &value, double &out);
QString realFromText(const Json &value, double &out);
QString textOf(const Json &value, QString &out);
QString boolean(const Json &value, bool &out);
QString dateTime(const Json &value, DateTime &out);
QString any(const Json &value, Json &out);
} // namespace convert

// While one lives on a thread, the lists of records decoded there are released element by
// element, each as soon as its record is made, so that a large answer's document shrinks while
// its model grows (a 5 MB course answer: its document and model were whole side by side). Open
// one only around decoding a document that the opener owns (a variable, not a constant), reads
// once and drops afterwards.
class ReleasingDecode {
public:
    ReleasingDecode() { ++depth(); }
    ~ReleasingDecode() { --depth(); }
    ReleasingDecode(const ReleasingDecode &) = delete;
    ReleasingDecode &operator=(const ReleasingDecode &) = delete;

    static bool active() { return depth() > 0; }

private:
    static int &depth()
    {
        thread_local int open = 0;
        return open;
    }
};

namespace detail {

// How a field receives a value or its absence: plain fields, optional fields, shared records and
// NotKept, which receives nothing.
template <class Out> struct Slot {
    using Value = Out;
    static constexpr bool canBeAbsent = false;
    static void clear(Out &) {}
    template <class V> static void set(Out &out, V &&v) { out = Out(std::forward<V>(v)); }
};
template <class T> struct Slot<std::optional<T>> {
    using Value = T;
    static constexpr bool canBeAbsent = true;
    static void clear(std::optional<T> &out) { out.reset(); }
    template <class V> static void set(std::optional<T> &out, V &&v) { out.emplace(std::forward<V>(v)); }
};
template <class T> struct Slot<std::shared_ptr<T>> {
    using Value = T;
    static constexpr bool canBeAbsent = true;
    static void clear(std::shared_ptr<T> &out) { out.reset(); }
    template <class V> static void set(std::shared_ptr<T> &out, V &&v)
    {
        out = std::make_shared<T>(std::forward<V>(v));
    }
};
// An untyped field may be a plain Json, whose null stands for absent.
template <> struct Slot<Json> {
    using Value = Json;
    static constexpr bool canBeAbsent = true;
    static void clear(Json &out) { out = nullptr; }
    template <class V> static void set(Json &out, V &&v) { out = Json(std::forward<V>(v)); }
};
template <> struct Slot<const NotKept_t> {
    using Value = void;
    static constexpr bool canBeAbsent = true;
    static void clear(const NotKept_t &) {}
    template <class V> static void set(const NotKept_t &, V &&) {}
};

template <class E> struct Element {
    static E make(E &&e) { return std::move(e); }
};
template <class T> struct Element<std::shared_ptr<T>> {
    static std::shared_ptr<T> make(T &&t) { return std::make_shared<T>(std::move(t)); }
};

template <class List> struct ListOf;
template <class E> struct ListOf<QList<E>> {
    using Element = E;
};

template <class F> using DecodedBy = std::remove_cvref_t<std::invoke_result_t<F, const Json &, const Path &>>;
template <class D> struct RecordOf;
template <class T> struct RecordOf<Decoded<T>> {
    using Type = T;
};
template <class F> using RecordOfDecoder = typename RecordOf<DecodedBy<F>>::Type;

// The elements of a JSON list of objects, each decoded in order; the first failure fails all.
template <class E, class F> Decoded<QList<E>> decodeElements(const Json &list, const Path &at, F &decode)
{
    if (!list.is_array())
        return DecodeError{at, QStringLiteral("expected a list, got ") + describe(list)};
    QList<E> items;
    items.reserve(qsizetype(list.size()));
    const bool release = ReleasingDecode::active();
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i) {
        const Json &element = list[size_t(i)];
        if (!element.is_object())
            return DecodeError{indexPath(at, i),
                               QStringLiteral("expected an object, got ") + describe(element)};
        auto decoded = decode(element, indexPath(at, i));
        if (!decoded)
            return decoded.error();
        items.append(Element<E>::make(std::move(decoded).value()));
        // The document is its owner's variable (see ReleasingDecode), so writing to it is sound.
        if (release)
            const_cast<Json &>(element) = Json();
    }
    return items;
}

} // namespace detail

// Reads the keys of one JSON object into a record, one call per row of a field table, and stops
// at the first error, which carries the path of the key:
//
//     User u;
//     Reader rd(j, at);
//     rd.integer("id", u.id).text("name", u.name).text("image", u.image, QString());
//     return rd.finish(std::move(u));
//
// Each read takes the key, the field and an optional mode:
//   - field std::optional<T> (or std::shared_ptr<T> for records), no mode: null or missing
//     leaves it absent;
//   - Required: null or missing fails the decode;
//   - a default value: null or missing stores it (plain and optional fields alike);
//   - NotKept in place of the field: the value is type-tested and dropped.
// A value of the wrong type always fails; defaults apply only to null or missing values.
class Reader {
public:
    // A value that is not an object fails at once with the path `at`.
    Reader(const Json &j, Path at);

    // JSON string.
    template <class Out, class... Mode> Reader &text(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::text, mode...);
    }
    // JSON number without fraction or exponent; the field may be any integer type.
    template <class Out, class... Mode> Reader &integer(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::integer, mode...);
    }
    // The text of the value parsed as a decimal integer: 1 and "1" give 1, "1.0" and true fail.
    template <class Out, class... Mode>
    Reader &integerFromText(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::integerFromText, mode...);
    }
    // Any JSON number, stored as a real; a text fails.
    template <class Out, class... Mode> Reader &number(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::number, mode...);
    }
    // The text of the value parsed as a real: 4, "4" and "4.0" give 4.0; "" fails.
    template <class Out, class... Mode>
    Reader &realFromText(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::realFromText, mode...);
    }
    // The text of the value parsed as a real, where a text that is no number also gives the
    // fallback instead of failing.
    template <class Out> Reader &realFromTextOr(std::string_view key, Out &out, double fallback)
    {
        if (failed())
            return *this;
        const Json *v = find(key);
        const std::optional<double> parsed = v ? parseReal(json::textOf(*v)) : std::nullopt;
        detail::Slot<Out>::set(out, parsed.value_or(fallback));
        return *this;
    }
    // The text of the value, whatever its type; never fails.
    template <class Out, class... Mode> Reader &textOf(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::textOf, mode...);
    }
    template <class Out, class... Mode> Reader &boolean(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::boolean, mode...);
    }
    // An ISO-8601 text (see DateTime::parse); a text that does not parse fails.
    template <class Out, class... Mode> Reader &dateTime(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::dateTime, mode...);
    }
    // Any JSON value, kept as it came (std::optional<Json>: null is absent).
    template <class Out, class... Mode> Reader &any(std::string_view key, Out &out, const Mode &...mode)
    {
        return read(key, out, &convert::any, mode...);
    }

    // A nested record: the value must be an object, decoded by `decode(json, path)`.
    template <class Out, class F, class... Mode>
    Reader &object(std::string_view key, Out &out, F &&decode, const Mode &...mode)
    {
        return nested(key, out, decode, false, mode...);
    }
    // As object(), but a JSON list (such as []) counts as absent.
    template <class Out, class F, class... Mode>
    Reader &objectUnlessList(std::string_view key, Out &out, F &&decode, const Mode &...mode)
    {
        return nested(key, out, decode, true, mode...);
    }
    // A list of objects, each decoded by `decode`; one failing element fails the whole list.
    // The field is a QList<T> (or QList<std::shared_ptr<T>>), plain or optional.
    template <class Out, class F, class... Mode>
    Reader &list(std::string_view key, Out &out, F &&decode, const Mode &...mode);

    // A read with a conversion of one's own; see Convert.
    template <class Out, class V, class... Mode>
    Reader &read(std::string_view key, Out &out, Convert<V> convert, const Mode &...mode);

    // The value under the key, or nullptr when it is missing or null.
    const Json *find(std::string_view key) const;
    // Records an error at the key (for rules no read expresses); later reads do nothing.
    void fail(std::string_view key, const QString &message);
    void fail(const DecodeError &error);
    bool failed() const { return m_error.has_value(); }
    const std::optional<DecodeError> &error() const { return m_error; }
    const Path &path() const { return m_at; }

    template <class T> Decoded<std::remove_cvref_t<T>> finish(T &&record) const
    {
        if (m_error)
            return *m_error;
        return std::forward<T>(record);
    }

private:
    // The value under the key, or nullptr when there is nothing to read: after an error, or for
    // a missing or null value, which the mode has then dealt with.
    template <class Out, class... Mode> const Json *take(std::string_view key, Out &out, const Mode &...mode)
    {
        if (failed())
            return nullptr;
        const Json *v = find(key);
        if (!v)
            missing(key, out, mode...);
        return v;
    }
    template <class Out, class... Mode> void missing(std::string_view key, Out &out, const Mode &...mode);
    template <class Out, class V> void store(std::string_view key, Out &out, V &&value);
    template <class Out, class F, class... Mode>
    Reader &nested(std::string_view key, Out &out, F &decode, bool listIsAbsent, const Mode &...mode);

    const Json &m_json;
    Path m_at;
    std::optional<DecodeError> m_error;
};

template <class Out, class... Mode> void Reader::missing(std::string_view key, Out &out, const Mode &...mode)
{
    static_assert(sizeof...(Mode) <= 1, "a read takes at most one mode");
    if constexpr (sizeof...(Mode) == 0) {
        static_assert(detail::Slot<Out>::canBeAbsent,
                      "a plain field needs Required or a default; make it std::optional to allow absence");
        detail::Slot<Out>::clear(out);
    } else if constexpr ((std::is_same_v<Mode, Required_t> && ...)) {
        fail(key, QStringLiteral("missing or null"));
    } else {
        static_assert(!std::is_same_v<Out, const NotKept_t>, "NotKept takes Required or no mode");
        (detail::Slot<Out>::set(out, mode), ...);
    }
}

template <class Out, class V> void Reader::store(std::string_view key, Out &out, V &&value)
{
    using Field = typename detail::Slot<Out>::Value;
    if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool> &&
                  std::is_same_v<std::remove_cvref_t<V>, qint64>) {
        if (value < qint64(std::numeric_limits<Field>::min()) ||
            value > qint64(std::numeric_limits<Field>::max())) {
            fail(key, QStringLiteral("integer out of range: %1").arg(value));
            return;
        }
        detail::Slot<Out>::set(out, Field(value));
    } else {
        detail::Slot<Out>::set(out, std::forward<V>(value));
    }
}

template <class Out, class V, class... Mode>
Reader &Reader::read(std::string_view key, Out &out, Convert<V> convert, const Mode &...mode)
{
    const Json *v = take(key, out, mode...);
    if (!v)
        return *this;
    V value{};
    if (const QString reason = convert(*v, value); !reason.isNull()) {
        fail(key, reason);
        return *this;
    }
    store(key, out, std::move(value));
    return *this;
}

template <class Out, class F, class... Mode>
Reader &Reader::nested(std::string_view key, Out &out, F &decode, bool listIsAbsent, const Mode &...mode)
{
    const Json *v = take(key, out, mode...);
    if (!v)
        return *this;
    if (listIsAbsent && v->is_array()) {
        missing(key, out, mode...);
        return *this;
    }
    if (!v->is_object()) {
        fail(key, QStringLiteral("expected an object, got ") + describe(*v));
        return *this;
    }
    auto decoded = decode(*v, keyPath(m_at, key));
    if (!decoded) {
        fail(decoded.error());
        return *this;
    }
    detail::Slot<Out>::set(out, std::move(decoded).value());
    return *this;
}

template <class Out, class F, class... Mode>
Reader &Reader::list(std::string_view key, Out &out, F &&decode, const Mode &...mode)
{
    const Json *v = take(key, out, mode...);
    if (!v)
        return *this;
    using Items = typename detail::Slot<Out>::Value;
    using E = typename detail::ListOf<Items>::Element;
    auto items = detail::decodeElements<E>(*v, keyPath(m_at, key), decode);
    if (!items) {
        fail(items.error());
        return *this;
    }
    detail::Slot<Out>::set(out, std::move(items).value());
    return *this;
}

// Decodes a JSON list whose elements are objects; one failing element fails the whole list.
template <class F>
Decoded<QList<detail::RecordOfDecoder<F>>> decodeList(const Json &j, const Path &at, F &&decode)
{
    return detail::decodeElements<detail::RecordOfDecoder<F>>(j, at, decode);
}

namespace detail {
template <class F> Decoded<RecordOfDecoder<F>> decodeObject(Decoded<Json> parsed, F &decode)
{
    if (!parsed)
        return parsed.error();
    if (!parsed->is_object())
        return DecodeError{Path(), QStringLiteral("expected an object, got ") + describe(*parsed)};
    const ReleasingDecode releasing;
    return decode(*parsed, Path());
}
} // namespace detail

// Parses text that must hold a JSON object and decodes it: the free `...FromJson(text)` functions.
template <class F> Decoded<detail::RecordOfDecoder<F>> decodeObjectText(const QByteArray &text, F &&decode)
{
    return detail::decodeObject(parse(text), decode);
}
template <class F> Decoded<detail::RecordOfDecoder<F>> decodeObjectText(const QString &text, F &&decode)
{
    return detail::decodeObject(parse(text), decode);
}

// Parses text that must hold a JSON list of objects and decodes every element.
template <class F>
Decoded<QList<detail::RecordOfDecoder<F>>> decodeListText(const QByteArray &text, F &&decode)
{
    Decoded<Json> parsed = parse(text);
    if (!parsed)
        return parsed.error();
    const ReleasingDecode releasing;
    return decodeList(*parsed, Path(), decode);
}
template <class F> Decoded<QList<detail::RecordOfDecoder<F>>> decodeListText(const QString &text, F &&decode)
{
    return decodeListText(text.toUtf8(), decode);
}

// Writes an optional value as itself or null, for the encoders.
template <class T> Json orNull(const std::optional<T> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace json

// Lets encoders write fields straight into a Json.
namespace nlohmann {
template <> struct adl_serializer<QString> {
    template <class BasicJson> static void to_json(BasicJson &j, const QString &s) { j = s.toStdString(); }
};
template <> struct adl_serializer<DateTime> {
    template <class BasicJson> static void to_json(BasicJson &j, const DateTime &d)
    {
        j = d.toIso8601String().toStdString();
    }
};
} // namespace nlohmann
