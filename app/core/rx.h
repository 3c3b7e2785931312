#pragma once

// Observable fields for controllers. A screen subscribes with itself as context through
// observe(), so a screen that is destroyed is disconnected without bookkeeping of its own.
//
//   Rx<bool> isLoading{false};
//   observe(this, {&ctrl->isLoading, &ctrl->courses}, [this] { render(); });

#include <QList>
#include <QMap>
#include <QObject>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

// QObject cannot be a template: every observable owns one of these to carry its signal.
class RxNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

class RxBase {
public:
    RxBase() = default;
    RxBase(const RxBase &) = delete;
    RxBase &operator=(const RxBase &) = delete;

    const RxNotifier *notifier() const { return &m_notifier; }

protected:
    void notify() { emit m_notifier.changed(); }

private:
    RxNotifier m_notifier;
};

// One value. set() notifies only when the value differs (for types that can be compared).
template <typename T> class Rx : public RxBase {
public:
    Rx()
        : m_value{}
    {}
    explicit Rx(T initial)
        : m_value(std::move(initial))
    {}

    const T &value() const { return m_value; }
    const T &operator()() const { return m_value; }

    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value == value)
                return;
        }
        m_value = std::move(value);
        notify();
    }

    // Changes the value in place and always notifies.
    void update(const std::function<void(T &)> &change)
    {
        change(m_value);
        notify();
    }

private:
    T m_value;
};

// A list. Every assignment notifies, also one that leaves the content as it was.
template <typename T> class RxList : public RxBase {
public:
    RxList() = default;
    explicit RxList(QList<T> initial)
        : m_items(std::move(initial))
    {}

    const QList<T> &value() const { return m_items; }
    const QList<T> &operator()() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T &at(qsizetype i) const { return m_items.at(i); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    void set(QList<T> items)
    {
        m_items = std::move(items);
        notify();
    }
    void append(T item)
    {
        m_items.append(std::move(item));
        notify();
    }
    void append(const QList<T> &items)
    {
        m_items.append(items);
        notify();
    }
    void removeAt(qsizetype i)
    {
        m_items.removeAt(i);
        notify();
    }
    void clear()
    {
        m_items.clear();
        notify();
    }
    void update(const std::function<void(QList<T> &)> &change)
    {
        change(m_items);
        notify();
    }

private:
    QList<T> m_items;
};

// A map. Every assignment notifies; get() gives no value for a key the map lacks.
template <typename K, typename V> class RxMap : public RxBase {
public:
    RxMap() = default;
    explicit RxMap(QMap<K, V> initial)
        : m_map(std::move(initial))
    {}

    const QMap<K, V> &value() const { return m_map; }
    const QMap<K, V> &operator()() const { return m_map; }
    qsizetype size() const { return m_map.size(); }
    bool isEmpty() const { return m_map.isEmpty(); }
    bool contains(const K &key) const { return m_map.contains(key); }
    std::optional<V> get(const K &key) const
    {
        const auto it = m_map.constFind(key);
        return it == m_map.cend() ? std::nullopt : std::optional<V>(*it);
    }

    void set(QMap<K, V> map)
    {
        m_map = std::move(map);
        notify();
    }
    void insert(const K &key, V value)
    {
        m_map.insert(key, std::move(value));
        notify();
    }
    void remove(const K &key)
    {
        m_map.remove(key);
        notify();
    }
    void clear()
    {
        m_map.clear();
        notify();
    }

private:
    QMap<K, V> m_map;
};

// Calls callback whenever one of sources changes, for as long as context and the source live.
template <typename F>
void observe(const QObject *context, std::initializer_list<const RxBase *> sources, F callback)
{
    for (const RxBase *source : sources)
        QObject::connect(source->notifier(), &RxNotifier::changed, context, callback);
}
