#pragma once
#include <cstring>

#include "engine/core/crc32.h"

// String-keyed chained hash table of N buckets; keys are borrowed, never freed.
// Walk order: buckets upwards, inside a bucket from the latest insert to the earliest.
template <typename V, int N>
class StrHashTable {
    static_assert(N == 16 || N == 256 || N == 1024, "bucket counts are 16, 256 or 1024");

public:
    struct Node {
        const char* key;
        V value;
        Node* next;
        Node* prev;
    };

    StrHashTable() = default;
    StrHashTable(const StrHashTable&) = delete;
    StrHashTable& operator=(const StrHashTable&) = delete;
    ~StrHashTable() { clear(); }

    static int bucketOf(const char* key) { return static_cast<int>(crc32OfText(key) & (N - 1)); }

    Node* find(const char* key) const {
        if (!key) return nullptr;
        for (Node* n = heads_[bucketOf(key)]; n; n = n->next)
            if (std::strcmp(n->key, key) == 0) return n;
        return nullptr;
    }

    // The first insert of a key wins; a repeat returns null and changes nothing.
    Node* insert(const char* key, V value) {
        if (!key || find(key)) return nullptr;
        return append(key, value);
    }

    // insert for a key the caller knows is not in the table yet (an index of its own said
    // so): no walk along the bucket, so filling a table is linear in its size.
    Node* append(const char* key, V value) {
        if (!key) return nullptr;
        int b = bucketOf(key);
        Node* tail = tails_[b];
        Node* node = new Node{key, value, nullptr, tail};
        if (tail) tail->next = node;
        else heads_[b] = node;
        tails_[b] = node;
        return node;
    }

    // Unlinks and frees one node; the key and value stay with their owner.
    bool remove(const char* key) {
        Node* n = find(key);
        if (!n) return false;
        const int b = bucketOf(key);
        if (n->prev) n->prev->next = n->next;
        else heads_[b] = n->next;
        if (n->next) n->next->prev = n->prev;
        else tails_[b] = n->prev;
        delete n;
        return true;
    }

    void clear() {
        for (auto& head : heads_) {
            Node* n = head;
            while (n) {
                Node* next = n->next;
                delete n;
                n = next;
            }
            head = nullptr;
        }
        for (auto& tail : tails_) tail = nullptr;
    }

    // Walk: the tail node of the lowest non-empty bucket.
    Node* first() const { return tailFrom(0); }

    // The node after the one holding key, re-found by key.
    Node* next(const char* key) const { return nextOf(find(key)); }

    // The node after a node of this table, in walk order.
    Node* nextOf(const Node* n) const {
        if (!n) return nullptr;
        if (n->prev) return n->prev;
        return tailFrom(bucketOf(n->key) + 1);
    }

    bool empty() const { return first() == nullptr; }

    template <typename F>
    void forEach(F&& visit) const {
        for (Node* n = first(); n; n = nextOf(n)) visit(n);
    }

private:
    Node* tailFrom(int bucket) const {
        for (int b = bucket; b < N; ++b)
            if (tails_[b]) return tails_[b];
        return nullptr;
    }

    Node* heads_[N] = {};
    Node* tails_[N] = {};
};
