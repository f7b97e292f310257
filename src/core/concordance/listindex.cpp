#include "core/concordance/listindex.h"

#include <algorithm>

namespace {

constexpr uint64_t kSeed = 1469598103934665603ULL;
inline uint64_t step(uint64_t h, unsigned char c) { return (h ^ c) * 1099511628211ULL; }
inline uint64_t slotOf(uint64_t h, uint64_t mask) { return (h ^ (h >> 29) ^ (h >> 47)) & mask; }

// Hash of the bytes as a probe meets them: forward, or backward for a suffix.
uint64_t hashOf(std::string_view s, bool backward) {
    uint64_t h = kSeed;
    if (backward)
        for (size_t i = s.size(); i-- > 0;) h = step(h, static_cast<unsigned char>(s[i]));
    else
        for (unsigned char c : s) h = step(h, c);
    return h;
}

}  // namespace

void ListIndex::clear() {
    for (ByType& t : types_) t = ByType();
    always_.clear();
    begins_.fill(false);
    stamp_.clear();
    now_ = 0;
}

void ListIndex::addKey(uint32_t list, const std::string& key, int type) {
    if (type < 1 || type > 4) type = 3;
    ByType& t = types_[type - 1];
    auto it = t.ids.find(key);
    if (it == t.ids.end()) {
        it = t.ids.emplace(key, static_cast<int32_t>(t.keys.size())).first;
        t.keys.push_back(Key{key, {}});
    }
    std::vector<uint32_t>& lists = t.keys[static_cast<size_t>(it->second)].lists;
    if (lists.empty() || lists.back() != list) lists.push_back(list);
}

void ListIndex::addAlways(uint32_t list) {
    if (always_.empty() || always_.back() != list) always_.push_back(list);
}

void ListIndex::build(size_t lists) {
    stamp_.assign(lists, 0);
    now_ = 0;
    for (int type = 1; type <= 4; ++type) {
        ByType& t = types_[type - 1];
        t.ids.clear();
        if (t.keys.empty()) continue;
        size_t size = 16;
        while (size < 2 * t.keys.size()) size *= 2;
        t.slots.assign(size, Slot());
        t.mask = size - 1;
        for (size_t k = 0; k < t.keys.size(); ++k) {
            const std::string& text = t.keys[k].text;
            const uint64_t h = hashOf(text, type == 2);
            uint64_t s = slotOf(h, t.mask);
            while (t.slots[s].key >= 0) s = (s + 1) & t.mask;
            t.slots[s] = Slot{h, static_cast<int32_t>(k)};
            if (t.isLength.size() <= text.size()) t.isLength.resize(text.size() + 1, 0);
            t.isLength[text.size()] = 1;
            if (text.empty()) continue;
            const unsigned char e = static_cast<unsigned char>(type == 2 ? text.back() : text.front());
            t.edge[e] = true;
            t.shortest[e] = std::min(t.shortest[e], text.size());
            t.lengths[e] |= uint64_t{1} << std::min<size_t>(text.size(), 63);
            t.least = std::min(t.least, text.size());
        }
    }
    // Prefix and whole-word keys need the word's first byte; any other key, any.
    const bool any = !always_.empty() || !types_[1].empty() || !types_[3].empty();
    for (size_t f = 0; f < 256; ++f) begins_[f] = any || types_[0].edge[f] || types_[2].edge[f];
}

void ListIndex::take(const Key& key, std::vector<uint32_t>& out) {
    for (uint32_t list : key.lists) {
        if (stamp_[list] == now_) continue;
        stamp_[list] = now_;
        out.push_back(list);
    }
}

const ListIndex::Key* ListIndex::find(const ByType& t, uint64_t hash, std::string_view piece) {
    for (uint64_t s = slotOf(hash, t.mask);; s = (s + 1) & t.mask) {
        const Slot& slot = t.slots[s];
        if (slot.key < 0) return nullptr;
        if (slot.hash == hash) {
            const Key& key = t.keys[static_cast<size_t>(slot.key)];
            if (key.text == piece) return &key;
        }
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
    if (!pre.empty() && pre.edge[b[0]]) {
        const size_t top = std::min(L, pre.isLength.size() - 1);
        uint64_t h = kSeed;
        for (size_t n = 1; n <= top; ++n) {
            h = step(h, b[n - 1]);
            if (pre.isLength[n] && visit(pre, h, w.substr(0, n))) return true;
        }
    }
    const ByType& suf = types_[1];
    if (!suf.empty() && suf.edge[b[L - 1]]) {
        const size_t top = std::min(L, suf.isLength.size() - 1);
        uint64_t h = kSeed;
        for (size_t n = 1; n <= top; ++n) {
            h = step(h, b[L - n]);
            if (suf.isLength[n] && visit(suf, h, w.substr(L - n))) return true;
        }
    }
    const ByType& whole = types_[2];
    if (!whole.empty() && whole.edge[b[0]] && L < whole.isLength.size() && whole.isLength[L] &&
        visit(whole, hashOf(w, false), w))
        return true;
    const ByType& any = types_[3];
    if (!any.empty()) {
        const size_t longest = any.isLength.size() - 1;
        for (size_t start = 0; start < L; ++start) {
            if (!any.edge[b[start]]) continue;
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

void ListIndex::candidates(std::string_view w, std::vector<uint32_t>& out) {
    out.clear();
    if (++now_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        now_ = 1;
    }
    for (uint32_t list : always_) {
        stamp_[list] = now_;
        out.push_back(list);
    }
    eachProbe(w, [this, &out](const ByType& t, uint64_t hash, std::string_view piece) {
        if (const Key* key = find(t, hash, piece)) take(*key, out);
        return false;
    });
    if (out.size() > 1) std::sort(out.begin(), out.end());
}

bool ListIndex::mayMatch(std::string_view w) const {
    if (!always_.empty()) return true;
    return eachProbe(w, [](const ByType& t, uint64_t hash, std::string_view piece) {
        return find(t, hash, piece) != nullptr;
    });
}
