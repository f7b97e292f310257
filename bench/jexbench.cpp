// Runs the engine without windows on text files and prints what it found and how long each
// stage took. Commands are added as the engine grows.
#include <cstdio>
#include <cstring>
#include <string>

namespace {
int usage() {
    std::fprintf(stderr, "usage: jexbench COMMAND [options] FILE...\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::fprintf(stderr, "jexbench: unknown command %s\n", argv[1]);
    return usage();
}
