#include "core/scanner/wordtree.h"

#include <algorithm>
#include <numeric>

#include "core/scanner/scanner.h"

void WordTree::clear() {
    index_.clear();
    nodes_.clear();
}

myNode& WordTree::insert(const std::string& word, const std::string& key) {
    auto it = index_.find(std::string_view(key));
    if (it != index_.end()) {
        myNode& n = nodes_[it->second];
        ++n.count;
        return n;
    }
    nodes_.push_back(myNode{word, key, 1});
    myNode& n = nodes_.back();
    index_.emplace(std::string_view(n.key), static_cast<std::uint32_t>(nodes_.size() - 1));
    return n;
}

myNode& WordTree::insertNew(const std::string& word, const std::string& key, long count) {
    nodes_.push_back(myNode{word, key, count});
    myNode& n = nodes_.back();
    // A later counting insert of the same key counts the first of the equal entries.
    index_.emplace(std::string_view(n.key), static_cast<std::uint32_t>(nodes_.size() - 1));
    return n;
}

void WordTree::vocab(std::vector<std::string>& words, std::vector<long>& counts) const {
    std::vector<std::uint32_t> order(nodes_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return nodes_[a].key < nodes_[b].key; });
    words.reserve(words.size() + order.size());
    counts.reserve(counts.size() + order.size());
    for (std::uint32_t i : order) {
        words.push_back(nodes_[i].word);
        counts.push_back(nodes_[i].count);
    }
}

void MakeInvertedArray(Scanner& scanner, const std::vector<std::string>& words,
                       const std::vector<long>& counts, std::vector<std::string>& outWords,
                       std::vector<long>& outCounts, bool merged, bool let) {
    WordTree tree;
    outWords.clear();
    outCounts.clear();
    if (!scanner.KPMload()) return;
    std::string word, key;
    for (size_t i = 0; i < words.size(); ++i) {
        scanner.feedString(words[i]);
        long code = 0;
        word.clear();
        scanner.GetWord1(word, code, key, merged, let);
        if (ISLETTER(code) && !word.empty()) tree.insertNew(word, key, i < counts.size() ? counts[i] : 0);
    }
    tree.vocab(outWords, outCounts);
}
