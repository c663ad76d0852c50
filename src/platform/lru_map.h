// SPDX-License-Identifier: MIT
// A map that holds at most a fixed number of entries, and optionally a fixed
// number of bytes, and when full lets go of the one used longest ago: for
// caches that must stay small without forgetting everything at once.
//
// Every cache of drawn pictures is one of these: each entry is told what it
// weighs when it is put, its value owns what it holds (a texture, pixels, an
// open font) and frees it when dropped, and the map counts frames so that
// what has not been used for a while can go before anything crowds it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <unordered_map>
#include <utility>

namespace kw {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruMap {
public:
    static constexpr std::size_t NO_BYTE_LIMIT = std::numeric_limits<std::size_t>::max();

    explicit LruMap(std::size_t capacity, std::size_t max_bytes = NO_BYTE_LIMIT)
        : capacity_(capacity < 1 ? 1 : capacity), max_bytes_(max_bytes) {}
    LruMap(const LruMap&) = delete;
    LruMap& operator=(const LruMap&) = delete;

    // The value for the key, now the most recently used; null when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        it->second->last_used = frame_;
        return &it->second->value;
    }

    // Stores the value as the most recently used, weighing `bytes`; the
    // least recently used entries go first to keep within both bounds (an
    // entry heavier than the whole bound is still kept, alone).
    Value& put(const Key& key, Value value, std::size_t bytes = 0) {
        if (auto it = index_.find(key); it != index_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            Node& node = *it->second;
            bytes_ -= node.bytes;
            node.value = std::move(value);
            node.bytes = bytes;
            node.last_used = frame_;
            bytes_ += bytes;
            return node.value;
        }
        make_room(bytes);
        order_.push_front(Node{key, std::move(value), bytes, frame_});
        index_.emplace(key, order_.begin());
        bytes_ += bytes;
        return order_.front().value;
    }

    // Drops the least recently used entries until one more of `bytes` fits.
    void make_room(std::size_t bytes) {
        while (!order_.empty() && (order_.size() + 1 > capacity_ || over(bytes))) drop_last();
    }

    // The entry of `key` (kept) now weighs `extra` bytes more; others go,
    // least recently used first, to keep within the bound.
    void add_bytes(const Key& key, std::size_t extra) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        while (order_.size() > 1 && over(extra)) {
            if (order_.back().key == key) order_.splice(order_.begin(), order_, std::prev(order_.end()));
            drop_last();
        }
        it->second->bytes += extra;
        bytes_ += extra;
    }

    // Frames: entries remember the frame they were last found or put in.
    void next_frame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }
    // Drops the entries not used in the last `frames` frames.
    void drop_idle(std::uint64_t frames) {
        // Least recently used last: the idle ones are all at the end.
        while (!order_.empty() && order_.back().last_used + frames < frame_) drop_last();
    }

    // Whether `pred(key, value, last_used_frame)` holds for some entry.
    template <class Pred>
    bool any_of(Pred pred) const {
        for (const Node& n : order_)
            if (pred(n.key, n.value, n.last_used)) return true;
        return false;
    }
    // Drops every entry for which `pred(key, value, last_used_frame)` holds,
    // most recent first; `pred` may take what the value owns before it goes.
    template <class Pred>
    void drop_if(Pred pred) {
        for (auto it = order_.begin(); it != order_.end();) {
            const auto here = it++;
            if (pred(here->key, here->value, here->last_used)) drop(here);
        }
    }

    // The most recently used value; the map must not be empty.
    Value& front() { return order_.front().value; }

    std::size_t size() const { return index_.size(); }
    std::size_t capacity() const { return capacity_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t max_bytes() const { return max_bytes_; }
    void clear() {
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }

private:
    struct Node {
        Key key;
        Value value;
        std::size_t bytes;
        std::uint64_t last_used;
    };
    bool over(std::size_t incoming) const {
        return max_bytes_ != NO_BYTE_LIMIT && (incoming > max_bytes_ || bytes_ > max_bytes_ - incoming);
    }
    void drop(typename std::list<Node>::iterator it) {
        bytes_ -= it->bytes;
        index_.erase(it->key);
        order_.erase(it);
    }
    void drop_last() { drop(std::prev(order_.end())); }

    std::size_t capacity_;
    std::size_t max_bytes_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::list<Node> order_;  // most recent first
    std::unordered_map<Key, typename std::list<Node>::iterator, Hash> index_;
};

// Keys asked for once, so that a cache keeps only what is asked for in two
// different frames: a picture that changes every frame is never kept.
template <class Key, class Hash = std::hash<Key>>
class AskedTwice {
public:
    explicit AskedTwice(std::size_t capacity) : capacity_(capacity) {}

    // True when `key` was asked for in an earlier frame too (it is then
    // forgotten here); otherwise it is remembered as asked for in `frame`.
    // Past the capacity every key remembered is forgotten at once.
    bool again(const Key& key, std::uint64_t frame) {
        auto seen = first_.find(key);
        if (seen == first_.end()) {
            if (first_.size() >= capacity_) first_.clear();
            first_.emplace(key, frame);
            return false;
        }
        if (seen->second == frame) return false;  // twice in one frame: wait for the next
        first_.erase(seen);
        return true;
    }
    void forget(const Key& key) { first_.erase(key); }
    void clear() { first_.clear(); }
    std::size_t size() const { return first_.size(); }

private:
    std::size_t capacity_;
    std::unordered_map<Key, std::uint64_t, Hash> first_;  // key -> frame first asked for
};

}  // namespace kw
