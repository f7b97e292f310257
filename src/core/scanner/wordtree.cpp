#include "core/scanner/wordtree.h"

#include <algorithm>
#include <cstring>

#include "core/base/yieldclock.h"
#include "core/scanner/prefetch.h"
#include "core/scanner/scanner.h"

namespace {

// Eight bytes at a time, each multiplied in, then the usual 64-bit finaliser. Faster than the
// library's hash on keys of forty bytes or so, and the table compares keys anyway.
std::uint64_t keyHash(std::string_view key) {
    constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
    const char* p = key.data();
    size_t n = key.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * kMul;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ v) * kMul;
        h ^= h >> 29;
    }
    h ^= h >> 33;
    h *= kMul;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// The first eight bytes of a key as a big-endian number (zeros past its end): comparing two
// of these orders keys as their bytes do, unsigned, as far as they reach.
std::uint64_t keyPrefix(std::string_view key) {
    std::uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return v;
}

// Arena entry layout: [count][key length | entry number << 32][key bytes, padded to whole
// words].
constexpr size_t kHeaderWords = 2;

}  // namespace

void WordTree::clear() {
    words_.clear();
    arena_.clear();
    entryAt_.clear();
    slots_.clear();
    pendingCount_ = 0;
}

size_t WordTree::entryOf(std::uint32_t at) const { return static_cast<size_t>(arena_[at + 1] >> 32); }

std::string_view WordTree::keyAt(std::uint32_t at) const {
    const auto length = static_cast<size_t>(arena_[at + 1] & 0xFFFFFFFFu);
    return std::string_view(reinterpret_cast<const char*>(&arena_[at + kHeaderWords]), length);
}

WordTree::Slot& WordTree::findSlot(std::string_view key, std::uint64_t hash) {
    if (slots_.empty()) grow();
    const size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.at == kEmpty || (s.tag == tag && keyAt(s.at) == key)) return s;
    }
}

void WordTree::addEntry(const std::string& word, std::string_view key, long count) {
    const size_t at = arena_.size();
    arena_.resize(at + kHeaderWords + (key.size() + 7) / 8);
    arena_[at] = static_cast<std::uint64_t>(count);
    arena_[at + 1] = key.size() | (static_cast<std::uint64_t>(words_.size()) << 32);
    if (!key.empty()) std::memcpy(&arena_[at + kHeaderWords], key.data(), key.size());
    entryAt_.push_back(static_cast<std::uint32_t>(at));
    words_.push_back(word);
}

void WordTree::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.at == kEmpty) continue;
        size_t i = static_cast<size_t>(keyHash(keyAt(s.at))) & mask;
        while (slots_[i].at != kEmpty) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

std::uint32_t WordTree::insertHashed(const std::string& word, std::string_view key, std::uint64_t hash) {
    Slot& slot = findSlot(key, hash);
    if (slot.at != kEmpty) {
        ++arena_[slot.at];
        return slot.at;
    }
    addEntry(word, key, 1);
    const std::uint32_t at = entryAt_.back();
    slot.tag = static_cast<std::uint32_t>(hash >> 32);
    slot.at = at;
    if (2 * words_.size() > slots_.size()) grow();
    return at;
}

myNode WordTree::insert(const std::string& word, const std::string& key) {
    flush();
    const std::uint32_t at = insertHashed(word, key, keyHash(key));
    return myNode{words_[entryOf(at)], key, static_cast<long>(arena_[at])};
}

myNode WordTree::insertNew(const std::string& word, const std::string& key, long count) {
    flush();
    const std::uint64_t hash = keyHash(key);
    Slot& slot = findSlot(key, hash);
    addEntry(word, key, count);
    // A later counting insert of the same key counts the first of the equal entries.
    if (slot.at == kEmpty) {
        slot.tag = static_cast<std::uint32_t>(hash >> 32);
        slot.at = entryAt_.back();
        if (2 * words_.size() > slots_.size()) grow();
    }
    return myNode{word, key, count};
}

void WordTree::countNext() {
    if (slots_.empty()) grow();
    Pending& p = pending_[pendingCount_++];
    p.hash = keyHash(p.key);
    if (pendingCount_ == kBatch) flush();
}

void WordTree::flush() {
    const size_t n = pendingCount_;
    pendingCount_ = 0;
    if (n == 0) return;
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < n; ++k) {
        const Slot& s = slots_[static_cast<size_t>(pending_[k].hash) & mask];
        if (s.at != kEmpty) prefetch(&arena_[s.at]);
    }
    for (size_t k = 0; k < n; ++k) insertHashed(pending_[k].word, pending_[k].key, pending_[k].hash);
}

void WordTree::vocab(std::vector<std::string>& words, std::vector<long>& counts, YieldClock& clock) {
    flush();
    // Sorted by key prefix first, the whole key only where prefixes tie, and insertion order
    // last: the order of a stable sort by key.
    struct Entry {
        std::uint64_t prefix;
        std::uint32_t node;
    };
    std::vector<Entry> order(words_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = Entry{keyPrefix(keyAt(entryAt_[i])), static_cast<std::uint32_t>(i)};
        clock.tick();
    }
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        clock.tick();
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int c = keyAt(entryAt_[a.node]).compare(keyAt(entryAt_[b.node]));
        return c != 0 ? c < 0 : a.node < b.node;
    });
    words.reserve(words.size() + order.size());
    counts.reserve(counts.size() + order.size());
    for (const Entry& e : order) {
        words.push_back(words_[e.node]);
        counts.push_back(static_cast<long>(arena_[entryAt_[e.node]]));
        clock.tick();
    }
}

void MakeInvertedArray(Scanner& scanner, const std::vector<std::string>& words,
                       const std::vector<long>& counts, std::vector<std::string>& outWords,
                       std::vector<long>& outCounts, bool merged, bool let, YieldClock& clock) {
    outWords.clear();
    outCounts.clear();
    if (!scanner.KPMload()) return;
    // Every word is an entry of its own, so nothing is looked up: the words are read, then
    // sorted once by key (16 bytes of it compared as numbers first), equal keys in input order.
    // Half a million keys as strings of their own would cost as much to give back as to sort.
    struct Entry {
        std::uint64_t high, low;
        std::uint32_t at;
    };
    // The keys lie in pieces of a megabyte, so that making room for more never copies them.
    constexpr size_t kPiece = 1 << 20;
    std::vector<std::string> pieces;
    std::vector<std::string_view> keys;
    std::vector<std::string> spelt;
    std::vector<long> kept;
    std::vector<Entry> order;
    keys.reserve(words.size());
    spelt.reserve(words.size());
    kept.reserve(words.size());
    order.reserve(words.size());
    const auto keep = [&](const std::string& k) {
        if (pieces.empty() || pieces.back().size() + k.size() > pieces.back().capacity()) {
            pieces.emplace_back();
            pieces.back().reserve(std::max(kPiece, k.size()));
        }
        std::string& piece = pieces.back();
        piece += k;
        return std::string_view(piece).substr(piece.size() - k.size());
    };
    std::string word, key;
    for (size_t i = 0; i < words.size(); ++i) {
        scanner.feedString(words[i]);
        long code = 0;
        word.clear();
        scanner.GetWord1(word, code, key, merged, let);
        clock.tick();
        if (!ISLETTER(code) || word.empty()) continue;
        const std::string_view k(key);
        order.push_back(Entry{keyPrefix(k), keyPrefix(k.size() > 8 ? k.substr(8) : std::string_view()),
                              static_cast<std::uint32_t>(keys.size())});
        keys.push_back(keep(key));
        spelt.push_back(word);
        kept.push_back(i < counts.size() ? counts[i] : 0);
    }
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        clock.tick();
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        const int c = keys[a.at].compare(keys[b.at]);
        return c != 0 ? c < 0 : a.at < b.at;
    });
    outWords.reserve(order.size());
    outCounts.reserve(order.size());
    for (const Entry& e : order) {
        outWords.push_back(std::move(spelt[e.at]));
        outCounts.push_back(kept[e.at]);
        clock.tick();
    }
}
