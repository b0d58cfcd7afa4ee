#pragma once
// A thread-safe in-memory cache with a count limit and a total cost limit, the
// kind of store other desktops call a memory cache: entries leave on their own
// when a limit is passed (least recently used first), and nobody is told. The
// decoded-image, thumbnail and transparency caches are built on it.

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <list>
#include <optional>
#include <utility>
#include <vector>

namespace glimra {

template <typename Key, typename Value>
class MemoryCache {
public:
    // A limit of 0 means no limit of that kind.
    explicit MemoryCache(qsizetype countLimit = 0, qint64 totalCostLimit = 0)
        : m_countLimit(countLimit), m_totalCostLimit(totalCostLimit) {}

    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    // A hit counts as a use: the entry becomes the most recent.
    std::optional<Value> object(const Key& key) {
        QMutexLocker lock(&m_mutex);
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) return std::nullopt;
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return it.value()->value;
    }

    // Stores or replaces; then drops the least recently used entries until both
    // limits hold. An entry that alone costs more than the cost limit is not kept.
    void setObject(const Key& key, Value value, qint64 cost = 0) {
        std::vector<Value> dropped;  // destroyed after the lock is released
        {
            QMutexLocker lock(&m_mutex);
            cost = std::max<qint64>(cost, 0);
            if (const auto it = m_index.constFind(key); it != m_index.cend()) {
                m_totalCost -= it.value()->cost;
                dropped.push_back(std::move(it.value()->value));
                m_entries.erase(it.value());
                m_index.remove(key);
            }
            if (m_totalCostLimit > 0 && cost > m_totalCostLimit) {
                dropped.push_back(std::move(value));
                return;
            }
            m_entries.push_front({key, std::move(value), cost});
            m_index.insert(key, m_entries.begin());
            m_totalCost += cost;
            while ((m_countLimit > 0 && qsizetype(m_entries.size()) > m_countLimit) ||
                   (m_totalCostLimit > 0 && m_totalCost > m_totalCostLimit)) {
                Entry& last = m_entries.back();
                m_totalCost -= last.cost;
                m_index.remove(last.key);
                dropped.push_back(std::move(last.value));
                m_entries.pop_back();
            }
        }
    }

    void removeObject(const Key& key) {
        std::optional<Value> dropped;
        QMutexLocker lock(&m_mutex);
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) return;
        m_totalCost -= it.value()->cost;
        dropped = std::move(it.value()->value);
        m_entries.erase(it.value());
        m_index.erase(it);
        lock.unlock();
    }

    void removeAllObjects() {
        std::list<Entry> dropped;
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_entries);
        m_index.clear();
        m_totalCost = 0;
        lock.unlock();
    }

    bool contains(const Key& key) const {
        QMutexLocker lock(&m_mutex);
        return m_index.contains(key);
    }
    qsizetype count() const {
        QMutexLocker lock(&m_mutex);
        return qsizetype(m_entries.size());
    }
    qint64 totalCost() const {
        QMutexLocker lock(&m_mutex);
        return m_totalCost;
    }
    qsizetype countLimit() const { return m_countLimit; }
    qint64 totalCostLimit() const { return m_totalCostLimit; }

private:
    struct Entry {
        Key key;
        Value value;
        qint64 cost;
    };

    const qsizetype m_countLimit;
    const qint64 m_totalCostLimit;
    mutable QMutex m_mutex;
    std::list<Entry> m_entries;  // most recent first
    QHash<Key, typename std::list<Entry>::iterator> m_index;
    qint64 m_totalCost = 0;
};

}  // namespace glimra
