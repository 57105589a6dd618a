#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/core/crc32.h"

// String-keyed chained hash table of N buckets; keys are borrowed, never freed.
// Walk order: buckets upwards, inside a bucket from the latest insert to the earliest.
// Nodes come from blocks the table keeps (a removed node is used again), so filling a large
// table costs a few allocations, not one per key.
template <typename V, int N>
class StrHashTable {
    static_assert(N == 16 || N == 256 || N == 1024, "bucket counts are 16, 256 or 1024");
    static_assert(std::is_trivially_destructible_v<V>, "nodes are freed by the block, never one by one");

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
        Node* node = new (takeNode()) Node{key, value, nullptr, tail};
        if (tail) tail->next = node;
        else heads_[b] = node;
        tails_[b] = node;
        return node;
    }

    // Unlinks one node (kept for the next insert); the key and value stay with their owner.
    bool remove(const char* key) {
        Node* n = find(key);
        if (!n) return false;
        const int b = bucketOf(key);
        if (n->prev) n->prev->next = n->next;
        else heads_[b] = n->next;
        if (n->next) n->next->prev = n->prev;
        else tails_[b] = n->prev;
        n->next = spare_;
        spare_ = n;
        return true;
    }

    void clear() {
        for (auto& head : heads_) head = nullptr;
        for (auto& tail : tails_) tail = nullptr;
        for (Node* block : blocks_) ::operator delete(block);
        blocks_.clear();
        spare_ = nullptr;
        blockUsed_ = blockSize_ = 0;
    }

    // Room for count more keys without another allocation.
    void reserve(size_t count) {
        if (blockSize_ - blockUsed_ < count) newBlock(count);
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
    Node* takeNode() {
        if (Node* n = spare_) {
            spare_ = n->next;
            return n;
        }
        if (blockUsed_ == blockSize_) newBlock(blockSize_ == 0 ? 16 : blockSize_ < kGrownBlock ? blockSize_ * 2 : kGrownBlock);
        return blocks_.back() + blockUsed_++;
    }

    // A new block becomes the one nodes are taken from; what the old one had left unused
    // stays unused until the table is cleared.
    void newBlock(size_t count) {
        blocks_.push_back(static_cast<Node*>(::operator new(count * sizeof(Node))));
        blockSize_ = count;
        blockUsed_ = 0;
    }

    static constexpr size_t kGrownBlock = 4096;

    Node* tailFrom(int bucket) const {
        for (int b = bucket; b < N; ++b)
            if (tails_[b]) return tails_[b];
        return nullptr;
    }

    Node* heads_[N] = {};
    Node* tails_[N] = {};
    std::vector<Node*> blocks_;
    Node* spare_ = nullptr;
    size_t blockUsed_ = 0;
    size_t blockSize_ = 0;
};
