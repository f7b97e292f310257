/*
 * Counts byte strings in two open-addressing tables, one for spellings of 1 to 8 bytes and one
 * whose slots point to entries in chunks. In a small table a spelling is counted at once; in a
 * large one it is queued in one of two alternating batches, and the older batch is counted when
 * the newer one is full. A table doubles once it is more than half full, so a probe always ends at
 * an empty slot.
 */
#include "core/scanner/spellingtable.h"

#include <algorithm>
#include <cstring>

#include "core/base/steparrays.h"
#include "core/scanner/prefetch.h"

namespace {

// Doubles an open-addressing table (1,024 slots when it is empty) and puts each used slot of the
// old one back where its hash now points; `shift` becomes 64 less the log2 of the new size.
// The pages of the new table and each slot moved count on the clock.
template <class SlotT, class Used, class HashOf>
void regrow(std::vector<SlotT>& table, unsigned& shift, Used used, HashOf hashOf, YieldClock& clock) {
    std::vector<SlotT> old;
    old.swap(table);
    assignInSteps(table, old.empty() ? 1024 : 2 * old.size(), SlotT{}, clock);
    const size_t mask = table.size() - 1;
    shift = 64;
    // 1,024 slots halve ten times to 1, so the shift is 54 and a hash's top ten bits are the
    // index.
    for (size_t size = table.size(); size > 1; size >>= 1) --shift;
    for (const SlotT& s : old) {
        if (!used(s)) continue;
        clock.tick();
        // No spelling stands twice in the old table, so the first free slot will do without
        // comparing contents.
        size_t i = static_cast<size_t>(hashOf(s) >> shift);
        while (used(table[i])) i = (i + 1) & mask;
        table[i] = s;
    }
}

}  // namespace

void SpellingTable::countElsewhere(std::string_view spelling) {
    const char* const p = spelling.data();
    const size_t n = spelling.size();
    Batch& b = batches_[filling_];
    if (n - 1 < 8) {
        if (short_.empty()) growShort();
        const std::uint64_t w = lastWordAt(p, n);
        const std::uint64_t h = hashOfWord(n, w);
        if (short_.size() < kShortBatchFrom) {
            countShort(w, n, h);
            return;
        }
        prefetch(&short_[static_cast<size_t>(h >> shortShift_)]);
        b.pending[b.count++] = Pending{h, w, 0, n};
    } else {
        if (slots_.empty()) grow();
        const std::uint64_t h = hash(p, n);
        if (slots_.size() < kBatchFrom) {
            countNow(spelling, h);
            return;
        }
        // The slot is fetched now, the entry when the batch is full, and both are used a
        // batch later, so that the waits for memory overlap.
        prefetch(&slots_[slotOf(h)]);
        // Whole words, as they may be read: the spelling has them.
        const size_t words = (n + 7) / 8;
        if (b.used + 8 * words + 8 > b.bytes.size()) b.bytes.resize(2 * (b.used + 8 * words + 8));
        char* const to = &b.bytes[b.used];
        for (size_t k = 0; k < words; ++k) std::memcpy(to + 8 * k, p + 8 * k, 8);
        // The offset is queued, not a pointer, since a later resize may move the batch's bytes.
        b.pending[b.count++] = Pending{h, 0, b.used, n};
        b.used += 8 * words;
    }
    if (b.count < kBatch) return;
    for (size_t k = 0; k < b.count; ++k) {
        if (b.pending[k].length <= 8) continue;
        const Slot& s = slots_[slotOf(b.pending[k].hash)];
        if (s.at != kEmpty) prefetch(entry(s.at));
    }
    // The first 16 spellings queued fill batch 0, and batch 1, still empty, is counted. The next
    // 16 fill batch 1, and only then is batch 0 counted and free to be filled again.
    filling_ ^= 1;
    countBatch(batches_[filling_]);
}

void SpellingTable::countBatch(Batch& b) {
    for (size_t k = 0; k < b.count; ++k) {
        // The hash is queued rather than a slot index, because counting may double the table
        // midway through the batch.
        const Pending& q = b.pending[k];
        if (q.length <= 8) countShort(q.word, q.length, q.hash);
        else countNow(std::string_view(&b.bytes[q.at], q.length), q.hash);
    }
    b.count = 0;
    b.used = 0;
}

void SpellingTable::flush() {
    countBatch(batches_[filling_ ^ 1]);
    countBatch(batches_[filling_]);
}

void SpellingTable::growShort() {
    regrow(
        short_, shortShift_, [](const ShortSlot& s) { return s.meta != 0; },
        [](const ShortSlot& s) { return hashOfWord(static_cast<size_t>(s.meta & kLengthMask), s.word); }, clock_);
}

void SpellingTable::countNow(std::string_view spelling, std::uint64_t hash) {
    const char* const p = spelling.data();
    const size_t n = spelling.size();
    const auto tag = static_cast<std::uint32_t>(hash);
    const size_t mask = slots_.size() - 1;
    for (size_t i = slotOf(hash);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.at == kEmpty) {
            add(spelling, s, tag);
            return;
        }
        std::uint64_t* const head = entry(s.at);
        if (s.tag != tag || head[1] != n) continue;
        const std::uint64_t* e = head + kHeaderWords;
        size_t k = 0;
        for (; k + 8 <= n; k += 8, ++e)
            if (wordAt(p + k) != *e) break;
        // With 13 bytes the loop compares bytes 0 to 7 and stops at k = 8; the last 5 are compared
        // here, zero-padded. A break in the loop leaves k + 8 <= n, which means a mismatch.
        if (k + 8 <= n || (k < n && lastWordAt(p + k, n - k) != *e)) continue;
        ++head[0];
        return;
    }
}

void SpellingTable::add(std::string_view spelling, Slot& slot, std::uint32_t tag) {
    const size_t words = kHeaderWords + (spelling.size() + 7) / 8;
    if (words > room_ || chunks_.empty()) {
        const size_t size = std::max(words, kChunkWords);
        chunks_.push_back(Chunk{std::unique_ptr<std::uint64_t[]>(new std::uint64_t[size]), 0});
        room_ = size;
    }
    Chunk& c = chunks_.back();
    const auto at = static_cast<std::uint32_t>(((chunks_.size() - 1) << kChunkShift) | c.used);
    std::uint64_t* const e = &c.words[c.used];
    e[0] = 1;
    e[1] = spelling.size();
    // Chunks are not cleared when allocated, so this must precede the copy: comparing and
    // rehashing rely on zeros after the last byte.
    e[words - 1] = 0;  // the padding of the last word
    if (!spelling.empty()) std::memcpy(e + kHeaderWords, spelling.data(), spelling.size());
    c.used += words;
    room_ -= words;
    // An entry longer than a chunk fills its own.
    if (c.used >= kChunkWords) room_ = 0;
    // The slot is filled before grow(), which moves the slots and leaves this reference dangling.
    // The 513th entry in 1,024 slots sets it off.
    slot.tag = tag;
    slot.at = static_cast<std::uint32_t>(at);
    if (2 * ++entries_ > slots_.size()) grow();
}

void SpellingTable::grow() {
    regrow(
        slots_, shift_, [](const Slot& s) { return s.at != kEmpty; },
        [this](const Slot& s) {
            // A slot keeps only the low half of the hash, so the whole is worked out again from
            // the entry.
            const std::uint64_t* const e = entry(s.at);
            return hash(reinterpret_cast<const char*>(e + kHeaderWords), static_cast<size_t>(e[1]));
        },
        clock_);
}

void SpellingTable::release() {
    // Queued spellings are counted while the tables still exist, which leaves both batches empty
    // for any later use.
    flush();
    std::vector<ShortSlot>().swap(short_);
    shortCount_ = 0;
    std::vector<Chunk>().swap(chunks_);
    room_ = 0;
    std::vector<Slot>().swap(slots_);
    for (Batch& b : batches_) std::vector<char>().swap(b.bytes);
    entries_ = 0;
}
