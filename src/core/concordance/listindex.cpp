/*
 * Keys are gathered first and hashed later: addKey and addAlways only append, buildStopped then
 * makes an open-addressed table for each position type with keys, and candidates and mayMatch
 * probe those tables through eachProbe. Build and probe must hash a text in the same byte order,
 * or its key would not be found. candidates numbers each word and stamps the lists it meets, while
 * mayMatch changes nothing and stops at the first find. tableRanks stands apart and makes ranks
 * for addKey.
 */
#include "core/concordance/listindex.h"

#include <algorithm>
#include <new>

#include "core/base/steparrays.h"
#include "core/scanner/lookup.h"
#include "core/selection/wildcard.h"

namespace {

constexpr uint64_t kSeed = 1469598103934665603ULL;
// The hash of n + 1 bytes follows from the hash of n, which lets a probe lengthen its piece
// without starting again.
inline uint64_t step(uint64_t h, unsigned char c) { return (h ^ c) * 1099511628211ULL; }
// The mask keeps only low bits, and the low bits of a product depend only on the low bits of its
// factors, so higher bits are folded in first.
inline uint64_t slotOf(uint64_t h, uint64_t mask) { return (h ^ (h >> 29) ^ (h >> 47)) & mask; }

// Hash of the bytes as a probe meets them: forward, or backward for a suffix.
uint64_t hashOf(std::string_view s, bool backward) {
    // The suffix "ing" is hashed g, n, i, the order in which eachProbe reads a word from its end.
    uint64_t h = kSeed;
    if (backward)
        for (size_t i = s.size(); i-- > 0;) h = step(h, static_cast<unsigned char>(s[i]));
    else
        for (unsigned char c : s) h = step(h, c);
    return h;
}

}  // namespace

std::vector<uint32_t> tableRanks(const std::vector<std::string_view>& plain, int type, YieldClock& clock) {
    // Distinct keys of a prefix or suffix list fit a word only in different lengths, which the
    // table finds shortest first; distinct whole words never fit one word together. Other
    // lists are ordered by the table itself.
    std::vector<uint32_t> rank(plain.size(), 0);
    if (plain.size() < 2) return rank;
    bool distinct = false;
    // Distinct substrings of equal length can fit one word together, as "ab" and "bc" fit "abc",
    // so length alone would not order them.
    if (type != kAnywhere) {
        std::vector<std::string_view> sorted(plain);
        std::sort(sorted.begin(), sorted.end(), [&clock](std::string_view a, std::string_view b) {
            clock.tick();
            return a < b;
        });
        distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    // With the prefixes "in" and "inter" the ranks are 2 and 5, so "internal", which fits both,
    // names "in".
    if (distinct) {
        if (type == kPrefix || type == kSuffix)
            for (size_t m = 0; m < plain.size(); ++m) rank[m] = static_cast<uint32_t>(plain[m].size());
        return rank;
    }
    AffixTable table;
    std::vector<std::string> texts(plain.begin(), plain.end());
    std::vector<long> values(plain.size());
    // Each key's value is its own number, which still identifies it after the table has ordered
    // the keys.
    for (size_t m = 0; m < values.size(); ++m) values[m] = static_cast<long>(m);
    StoreTable(table, texts, values, type);
    if (type == kPrefix || type == kSuffix || type == kAnywhere) {
        // Turns the table's order round: value 2 at position 0 makes rank[2] 0.
        for (size_t at = 0; at < table.tableValue().size(); ++at)
            rank[static_cast<size_t>(table.tableValue()[at])] = static_cast<uint32_t>(at);
        return rank;
    }
    // A whole word: the table's binary search finds one of equal keys, which is first.
    for (size_t m = 0; m < plain.size(); ++m) {
        int found = -1;
        LookupTable(table, texts[m], type, &found);
        // If keys 3 and 7 are equal and the lookup answers 7, key 7 gets 0 and key 3 gets 1, so
        // the later key wins in takeEntry.
        rank[m] = found == static_cast<int>(m) ? 0 : 1;
    }
    return rank;
}

void ListIndex::clear() {
    for (ByType& t : types_) t = ByType();
    // The swap gives the text's memory back, where a plain clear may keep the capacity.
    std::string().swap(chars_);
    always_.clear();
    begins_.fill(false);
    stamp_.clear();
    at_.clear();
    now_ = 0;
}

void ListIndex::release(YieldClock& clock) {
    for (ByType& t : types_) {
        giveBack(t.entries, clock);
        giveBack(t.slots, clock);
    }
    giveBack(stamp_, clock);
    giveBack(at_, clock);
    giveBack(chars_, clock);
    clock.breathe();
    clear();
}

void ListIndex::addKey(uint32_t list, std::string_view text, int type, uint32_t key, uint32_t rank) {
    if (type < 1 || type > 4) type = 3;
    ByType& t = types_[type - 1];
    // Offsets and counts are 32 bits: far beyond any table a file may hold.
    if (chars_.size() + text.size() > kEnd || t.entries.size() >= kEnd / 2) throw std::bad_alloc();
    // The text is held by offset because chars_ may move as it grows. The chain link stays kEnd
    // until buildStopped sets it.
    t.entries.push_back(Entry{static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(text.size()), list, key,
                              rank, kEnd});
    chars_.append(text.data(), text.size());
    if (text.empty()) addAlways(list);
}

void ListIndex::reserve(int type, size_t keys, size_t bytes) {
    if (type < 1 || type > 4) type = 3;
    std::vector<Entry>& entries = types_[type - 1].entries;
    entries.reserve(entries.size() + keys);
    chars_.reserve(chars_.size() + bytes);
}

void ListIndex::addAlways(uint32_t list) {
    // Catches only repeats in a row; buildStopped removes the others.
    if (always_.empty() || always_.back() != list) always_.push_back(list);
}

bool ListIndex::buildStopped(size_t lists, Step& step) {
    YieldClock& clock = step.clock();
    // An index without keys names no list: it needs no room for every list.
    const bool none = always_.empty() && std::all_of(std::begin(types_), std::end(types_), [](const ByType& t) { return t.empty(); });
    assignInSteps(stamp_, none ? 0 : lists, 0u, clock);
    assignInSteps(at_, none ? 0 : lists, 0u, clock);
    // Stamps start at 0 and candidates raises now_ before using it, so no list looks already taken
    // at the first word.
    now_ = 0;
    // candidates appends these lists without looking at their stamps, so a repeat left here would
    // appear twice in the answer.
    std::sort(always_.begin(), always_.end());
    always_.erase(std::unique(always_.begin(), always_.end()), always_.end());
    for (int type = 1; type <= 4; ++type) {
        ByType& t = types_[type - 1];
        const ByType fresh;
        t.slots.clear();
        t.empties.clear();
        t.isLength.clear();
        t.edge = fresh.edge;
        t.shortest = fresh.shortest;
        t.lengths = fresh.lengths;
        t.least = fresh.least;
        if (t.entries.empty()) continue;
        // At least twice as many slots as entries, so a search always reaches an empty slot and
        // ends. For 20 entries the size goes 16, 32, 64.
        size_t size = 16;
        while (size < 2 * t.entries.size()) size *= 2;
        assignInSteps(t.slots, size, 0u, clock);
        t.mask = size - 1;
        // Backward, each key put before the chain of its text: the chains keep the order added.
        for (size_t k = t.entries.size(); k-- > 0;) {
            if (step.countStopped()) return true;
            Entry& e = t.entries[k];
            // The key's bytes are hashed: a key of a megabyte is work of its own.
            clock.tick(itemsOfBytes(e.length));
            e.next = kEnd;
            if (e.length == 0) continue;
            const std::string_view text = textOf(e);
            // Moves on past slots held by other texts; the texts themselves are compared, so two
            // that share a hash keep separate slots.
            uint64_t s = slotOf(hashOf(text, type == 2), t.mask);
            while (t.slots[s] != 0 && textOf(t.entries[t.slots[s] - 1]) != text) s = (s + 1) & t.mask;
            // If entries 2 and 5 share a text, 5 is placed first; then 2 links to 5 and the slot
            // holds 3, which is 2 + 1.
            if (t.slots[s] != 0) e.next = t.slots[s] - 1;
            t.slots[s] = static_cast<uint32_t>(k + 1);
            // The array ends at the longest key's length, which eachProbe reads back as size() -
            // 1.
            if (t.isLength.size() <= text.size()) t.isLength.resize(text.size() + 1, 0);
            t.isLength[text.size()] = 1;
            const unsigned char edge = static_cast<unsigned char>(type == 2 ? text.back() : text.front());
            t.edge[edge] = true;
            t.shortest[edge] = std::min(t.shortest[edge], text.size());
            t.lengths[edge] |= uint64_t{1} << std::min<size_t>(text.size(), 63);
            t.least = std::min(t.least, text.size());
        }
        // A forward pass of its own keeps the empty keys in the order added, which decides between
        // equal ranks.
        for (size_t k = 0; k < t.entries.size(); ++k) {
            if (t.entries[k].length == 0) t.empties.push_back(static_cast<uint32_t>(k));
            clock.tick();
        }
    }
    // Prefix and whole-word keys need the word's first byte; any other key, any.
    const bool any = !always_.empty() || !types_[1].empty() || !types_[3].empty();
    for (size_t f = 0; f < 256; ++f) begins_[f] = any || types_[0].edge[f] || types_[2].edge[f];
    return false;
}

void ListIndex::takeEntry(const Entry& e, std::vector<Candidate>& out) {
    // A current stamp means the list already stands in the answer at at_, so there is no search
    // for it.
    if (stamp_[e.list] != now_) {
        stamp_[e.list] = now_;
        at_[e.list] = static_cast<uint32_t>(out.size());
        out.push_back(Candidate{e.list, e.key});
        ranks_.push_back(e.rank);
        return;
    }
    const uint32_t at = at_[e.list];
    // A list without a key takes any key, even one of rank kEnd. Otherwise only a strictly lower
    // rank replaces, so the entry met first keeps a tie.
    if (out[at].key == kNoKey || e.rank < ranks_[at]) {
        out[at].key = e.key;
        ranks_[at] = e.rank;
    }
}

void ListIndex::take(const ByType& t, uint32_t first, std::vector<Candidate>& out) {
    // One text may be a key of several lists, so the whole chain is taken.
    for (uint32_t k = first; k != kEnd; k = t.entries[k].next) takeEntry(t.entries[k], out);
}

uint32_t ListIndex::find(const ByType& t, uint64_t hash, std::string_view piece) const {
    // Needs a type whose slots are built: eachProbe's length and edge tests keep types without
    // keys away from here.
    for (uint64_t s = slotOf(hash, t.mask);; s = (s + 1) & t.mask) {
        const uint32_t slot = t.slots[s];
        if (slot == 0) return kEnd;
        if (textOf(t.entries[slot - 1]) == piece) return slot - 1;
    }
}

// Probes the word's prefixes, suffixes, itself and its substrings in the lengths the keys have,
// handing each probe to `visit` until it returns true; says whether one did.
template <class Visit>
bool ListIndex::eachProbe(std::string_view w, Visit visit) const {
    const size_t L = w.size();
    if (L == 0) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(w.data());
    const ByType& pre = types_[0];
    if (!pre.isLength.empty() && pre.edge[b[0]]) {
        const size_t top = std::min(L, pre.isLength.size() - 1);
        uint64_t h = kSeed;
        // The hash takes in every byte, but only lengths some key has are looked up. With keys of
        // 2 and 5 bytes, "internal" is hashed up to 5 bytes and visited at 2 and 5.
        for (size_t n = 1; n <= top; ++n) {
            h = step(h, b[n - 1]);
            if (pre.isLength[n] && visit(pre, h, w.substr(0, n))) return true;
        }
    }
    const ByType& suf = types_[1];
    if (!suf.isLength.empty() && suf.edge[b[L - 1]]) {
        const size_t top = std::min(L, suf.isLength.size() - 1);
        uint64_t h = kSeed;
        for (size_t n = 1; n <= top; ++n) {
            h = step(h, b[L - n]);
            if (suf.isLength[n] && visit(suf, h, w.substr(L - n))) return true;
        }
    }
    const ByType& whole = types_[2];
    if (whole.edge[b[0]] && L < whole.isLength.size() && whole.isLength[L] && visit(whole, hashOf(w, false), w))
        return true;
    const ByType& any = types_[3];
    if (!any.isLength.empty()) {
        const size_t longest = any.isLength.size() - 1;
        for (size_t start = 0; start < L; ++start) {
            if (!any.edge[b[start]]) continue;
            // Near the word's end the remaining bytes set the limit: in a word of 8 bytes, start 6
            // leaves pieces of 1 and 2.
            const size_t top = std::min(L - start, longest);
            uint64_t h = kSeed;
            for (size_t n = 1; n <= top; ++n) {
                h = step(h, b[start + n - 1]);
                if (any.isLength[n] && visit(any, h, w.substr(start, n))) return true;
            }
        }
    }
    return false;
}

void ListIndex::candidates(std::string_view w, std::vector<Candidate>& out) {
    out.clear();
    ranks_.clear();
    // When the 32-bit word number wraps to 0, old stamps could pass for current ones, so they are
    // wiped and counting restarts at 1.
    if (++now_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        now_ = 1;
    }
    for (uint32_t list : always_) {
        stamp_[list] = now_;
        at_[list] = static_cast<uint32_t>(out.size());
        out.push_back(Candidate{list, kNoKey});
        ranks_.push_back(kEnd);
    }
    // Empty keys have no slot and no probe finds them. Their lists are already in the answer
    // through always_, so this only names their keys.
    for (int type = 1; type <= 4; ++type)
        if (type != 3 || w.empty())
            for (uint32_t k : types_[type - 1].empties) takeEntry(types_[type - 1].entries[k], out);
    eachProbe(w, [this, &out](const ByType& t, uint64_t hash, std::string_view piece) {
        const uint32_t first = find(t, hash, piece);
        if (first != kEnd) take(t, first, out);
        // Going on after a find lets longer pieces and other types add lists or better ranks.
        return false;
    });
    // Sorting breaks the match with at_ and ranks_, so it must come after the last takeEntry.
    if (out.size() > 1)
        std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.list < b.list; });
}

void ListIndex::candidates(std::string_view w, std::vector<uint32_t>& out) {
    candidates(w, scratch_);
    out.clear();
    for (const Candidate& c : scratch_) out.push_back(c.list);
}

bool ListIndex::mayMatch(std::string_view w) const {
    // This covers empty keys too, as addKey puts their lists in always_.
    if (!always_.empty()) return true;
    return eachProbe(w, [this](const ByType& t, uint64_t hash, std::string_view piece) {
        return find(t, hash, piece) != kEnd;
    });
}
