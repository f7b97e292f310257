// The word tree: words with their sort keys, counted or kept as given, handed back in key
// order. It is a hash table plus one final sort rather than a search tree, so words that
// arrive already sorted (word lists, dictionaries) cost no more than any others and nothing
// recurses. Equal keys inserted with treeinsert1 come back in insertion order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class YieldClock;

struct Scanner;

// A word and its sort key.
struct Element {
    std::string word;
    std::string key;
};

// One entry of the tree as an insert leaves it: the word, its key and its count.
struct myNode {
    std::string word;
    std::string key;
    long count = 0;
};

class WordTree {
public:
    WordTree() = default;
    WordTree(const WordTree&) = delete;
    WordTree& operator=(const WordTree&) = delete;

    // Forgets every entry.
    void clear();
    // Counts the word again when its key is present, else adds it with count 1. Returns (a
    // copy of) the entry that holds the key.
    myNode insert(const std::string& word, const std::string& key);
    // Always adds an entry carrying `count`, and returns it.
    myNode insertNew(const std::string& word, const std::string& key, long count);
    // insert() for a caller that does not need the count back, without copying: the word and
    // key are written into nextWord() and nextKey(), then countNext() queues them. Queued
    // words are counted a few at a time, so the table's memory is fetched before it is used;
    // the effect is exactly that of insert() in the same order, complete after flush().
    // Ask for nextWord() and nextKey() again after each countNext().
    std::string& nextWord() { return pending_[pendingCount_].word; }
    std::string& nextKey() { return pending_[pendingCount_].key; }
    void countNext();
    void flush();
    // Appends the words and counts in key order (equal keys in insertion order).
    // (Each entry listed and each comparison of the sort counts on the clock.)
    void vocab(std::vector<std::string>& words, std::vector<long>& counts, YieldClock& clock);
    // Distinct entries, not counting words still queued by count().
    size_t size() const { return words_.size(); }

private:
    // Each slot holds the top half of a key's hash and where its entry starts in the arena;
    // an entry is the key's count, its length and entry number, and its bytes. A lookup touches one slot and one
    // entry: with half a million distinct words, cache misses are what a lookup costs.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t at = kEmpty;  // arena index of the entry
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr size_t kBatch = 16;

    struct Pending {
        std::string word, key;
        std::uint64_t hash = 0;
    };

    // Counts or adds the key; returns the arena index of its entry.
    std::uint32_t insertHashed(const std::string& word, std::string_view key, std::uint64_t hash);
    size_t entryOf(std::uint32_t at) const;
    Slot& findSlot(std::string_view key, std::uint64_t hash);
    void addEntry(const std::string& word, std::string_view key, long count);
    std::string_view keyAt(std::uint32_t at) const;
    void grow();

    std::vector<std::string> words_;    // in insertion order
    std::vector<std::uint64_t> arena_;  // entries, 8-byte aligned, in insertion order
    std::vector<std::uint32_t> entryAt_;  // arena index of each entry
    std::vector<Slot> slots_;           // a power of two in size, at most half full
    Pending pending_[kBatch];
    size_t pendingCount_ = 0;
};

// The tree operations under their usual names.
inline void treeinitialize(WordTree& tree) { tree.clear(); }
inline myNode treeinsert(const Element& e, WordTree& tree) { return tree.insert(e.word, e.key); }
inline myNode treeinsert1(const Element& e, long count, WordTree& tree) {
    return tree.insertNew(e.word, e.key, count);
}
inline void treevocab(WordTree& tree, std::vector<std::string>& words, std::vector<long>& counts, YieldClock& clock) {
    tree.vocab(words, counts, clock);
}
inline void treeDelete(WordTree& tree) { tree.clear(); }

// Re-sorts a word list by inverted sort keys (words by their endings), each word with its
// count. The words come back as the inverted-key reader spells them (small forms when merged,
// base letters with `let`); words it does not read as one non-empty word are dropped. Loads
// the scanner's program into its machine. Equal keys keep their input order. Each word read,
// compared and listed counts on the clock.
void MakeInvertedArray(Scanner& scanner, const std::vector<std::string>& words,
                       const std::vector<long>& counts, std::vector<std::string>& outWords,
                       std::vector<long>& outCounts, bool merged, bool let, YieldClock& clock);
