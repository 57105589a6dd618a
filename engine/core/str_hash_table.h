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
        if (!key) return nullptr;
        int b = bucketOf(key);
        Node* tail = nullptr;
        for (Node* n = heads_[b]; n; n = n->next) {
            if (std::strcmp(n->key, key) == 0) return nullptr;
            tail = n;
        }
        Node* node = new Node{key, value, nullptr, tail};
        if (tail) tail->next = node;
        else heads_[b] = node;
        return node;
    }

    // Unlinks and frees one node; the key and value stay with their owner.
    bool remove(const char* key) {
        Node* n = find(key);
        if (!n) return false;
        if (n->prev) n->prev->next = n->next;
        else heads_[bucketOf(key)] = n->next;
        if (n->next) n->next->prev = n->prev;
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
    }

    // Walk: the tail node of the lowest non-empty bucket.
    Node* first() const { return tailFrom(0); }

    // The node after the one holding key, re-found by key.
    Node* next(const char* key) const {
        Node* n = find(key);
        if (!n) return nullptr;
        if (n->prev) return n->prev;
        return tailFrom(bucketOf(key) + 1);
    }

    bool empty() const { return first() == nullptr; }

    template <typename F>
    void forEach(F&& visit) const {
        for (Node* n = first(); n; n = next(n->key)) visit(n);
    }

private:
    Node* tailFrom(int bucket) const {
        for (int b = bucket; b < N; ++b) {
            Node* n = heads_[b];
            if (!n) continue;
            while (n->next) n = n->next;
            return n;
        }
        return nullptr;
    }

    Node* heads_[N] = {};
};
