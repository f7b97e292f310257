// The word tree: words with their sort keys, counted or kept as given, handed back in key
// order. It is a hash table plus one final sort rather than a search tree, so words that
// arrive already sorted (word lists, dictionaries) cost no more than any others and nothing
// recurses. Equal keys inserted with treeinsert1 come back in insertion order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Scanner;

// A word and its sort key.
struct Element {
    std::string word;
    std::string key;
};

// One entry of the tree: the word, its key and its count.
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
    // Counts the word again when its key is present, else adds it with count 1.
    myNode& insert(const std::string& word, const std::string& key);
    // Always adds an entry carrying `count`.
    myNode& insertNew(const std::string& word, const std::string& key, long count);
    // Appends the words and counts in key order (equal keys in insertion order).
    void vocab(std::vector<std::string>& words, std::vector<long>& counts) const;
    size_t size() const { return nodes_.size(); }

private:
    std::deque<myNode> nodes_;  // stable addresses: the index points into the keys
    std::unordered_map<std::string_view, std::uint32_t> index_;
};

// The tree operations under their usual names.
inline void treeinitialize(WordTree& tree) { tree.clear(); }
inline myNode& treeinsert(const Element& e, WordTree& tree) { return tree.insert(e.word, e.key); }
inline myNode& treeinsert1(const Element& e, long count, WordTree& tree) {
    return tree.insertNew(e.word, e.key, count);
}
inline void treevocab(const WordTree& tree, std::vector<std::string>& words, std::vector<long>& counts) {
    tree.vocab(words, counts);
}
inline void treeDelete(WordTree& tree) { tree.clear(); }

// Re-sorts a word list by inverted sort keys (words by their endings), each word with its
// count. The words come back as the inverted-key reader spells them (small forms when merged,
// base letters with `let`); words it does not read as one non-empty word are dropped. Loads
// the scanner's program into its machine. Equal keys keep their input order.
void MakeInvertedArray(Scanner& scanner, const std::vector<std::string>& words,
                       const std::vector<long>& counts, std::vector<std::string>& outWords,
                       std::vector<long>& outCounts, bool merged, bool let);
