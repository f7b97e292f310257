// Runs the engine without windows on text files and prints what it found and how long each
// stage took. Commands are added as the engine grows.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int benchRing(const std::vector<std::string>& files);
int benchVocab(const std::vector<std::string>& files);

namespace {
int usage() {
    std::fprintf(stderr, "usage: jexbench COMMAND [options] FILE...\n"
                         "  ring FILE...   read the files through the concordance ring, count words\n"
                         "  vocab FILE...  build the files' vocabulary, then its inverted order\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "ring") == 0 && argc > 2)
        return benchRing(std::vector<std::string>(argv + 2, argv + argc));
    if (std::strcmp(argv[1], "vocab") == 0 && argc > 2)
        return benchVocab(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "jexbench: unknown command %s\n", argv[1]);
    return usage();
}
