/*
 * Stores elements in the object itself, with count_ separating the used slots at the front from
 * the rest. Adding writes at count_ and removal closes the gap, so begin() to end() covers just
 * the used slots. Indexing is unchecked, so callers must keep the index below count().
 */
#pragma once
#include <cstdint>
#include <utility>

// Inline array of capacity N; additions beyond it are ignored without a report.
template <typename T, int N>
class FixedArray {
public:
    FixedArray() = default;
    FixedArray(const FixedArray&) = delete;
    FixedArray& operator=(const FixedArray&) = delete;

    bool add(const T& value) {
        if (count_ >= N) return false;
        items_[count_++] = value;
        return true;
    }

    bool add(T&& value) {
        if (count_ >= N) return false;
        items_[count_++] = std::move(value);
        return true;
    }

    // Later elements move down by one, keeping their order.
    void removeAt(int index) {
        if (index < 0 || index >= count_) return;
        for (int i = index; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
        --count_;
        // Resetting the freed slot drops what it still held: removing index 1 of a, b, c leaves a,
        // c and a default T.
        items_[count_] = T();
    }

    void clear() {
        for (int i = 0; i < count_; ++i) items_[i] = T();
        count_ = 0;
    }

    int indexOf(const T& value) const {
        for (int i = 0; i < count_; ++i)
            if (items_[i] == value) return i;
        return -1;
    }

    int count() const { return count_; }
    static constexpr int capacity() { return N; }
    bool full() const { return count_ >= N; }
    T& operator[](int i) { return items_[i]; }
    const T& operator[](int i) const { return items_[i]; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

private:
    // All N elements exist from construction, so T needs a default constructor.
    T items_[N] = {};
    int32_t count_ = 0;
};
