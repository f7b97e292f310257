// jexbarecount: the yardstick of the vocabulary pass. A plain word count over text files: every
// byte is folded through a table (A-Z to a-z, a-z kept, every other byte ends a word), and the
// words are counted in a table of open addressing over one arena of their bytes. It keeps no
// sort keys, byte statistics or line counts, so it is about the least that a pass over the
// same text can cost.
//   jexbarecount FILE...   prints words=N distinct=N seconds=S (the counting alone)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct WordCounts {
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;  // 0: empty, else entry number + 1
    };
    struct Entry {
        std::uint32_t offset, length;
        std::uint64_t count;
    };
    std::vector<Slot> slots = std::vector<Slot>(1 << 16);
    std::vector<Entry> entries;
    std::string bytes;

    void add(const char* word, std::uint32_t length, std::uint32_t hash) {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.entry == 0) {
                s.hash = hash;
                s.entry = static_cast<std::uint32_t>(entries.size() + 1);
                entries.push_back(Entry{static_cast<std::uint32_t>(bytes.size()), length, 1});
                bytes.append(word, length);
                if (2 * entries.size() > slots.size()) grow();
                return;
            }
            if (s.hash == hash) {
                Entry& e = entries[s.entry - 1];
                if (e.length == length && std::memcmp(bytes.data() + e.offset, word, length) == 0) {
                    ++e.count;
                    return;
                }
            }
        }
    }
    void grow() {
        std::vector<Slot> old(2 * slots.size());
        old.swap(slots);
        const size_t mask = slots.size() - 1;
        for (const Slot& s : old) {
            if (s.entry == 0) continue;
            size_t i = s.hash & mask;
            while (slots[i].entry != 0) i = (i + 1) & mask;
            slots[i] = s;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: jexbarecount FILE...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    unsigned char fold[256] = {};
    for (int c = 'a'; c <= 'z'; ++c) fold[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c + 32);

    WordCounts counts;
    std::vector<unsigned char> buffer(1 << 18);
    std::string word;
    for (int f = 1; f < argc; ++f) {
        std::FILE* in = std::fopen(argv[f], "rb");
        if (!in) {
            std::fprintf(stderr, "jexbarecount: cannot read %s\n", argv[f]);
            return 1;
        }
        std::uint32_t hash = 2166136261u;  // FNV-1a
        auto endWord = [&]() {
            if (word.empty()) return;
            counts.add(word.data(), static_cast<std::uint32_t>(word.size()), hash);
            word.clear();
            hash = 2166136261u;
        };
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
            for (size_t i = 0; i < got; ++i) {
                const unsigned char c = fold[buffer[i]];
                if (c != 0) {
                    word.push_back(static_cast<char>(c));
                    hash = (hash ^ c) * 16777619u;
                } else {
                    endWord();
                }
            }
        }
        endWord();
        std::fclose(in);
    }
    std::uint64_t words = 0;
    for (const auto& e : counts.entries) words += e.count;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("words=%llu distinct=%zu seconds=%.3f\n", static_cast<unsigned long long>(words),
                counts.entries.size(), seconds);
    return 0;
}
