// Runs the engine without windows on text files and prints what it found and how long each
// stage took. Commands are added as the engine grows.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/diskthread.h"

// Takes the first argument as the name of a benchmark, hands the remaining work to that
// benchmark's function and returns its result as the exit code. A result of 2 stands for arguments
// that cannot be used: for some commands main answers it with the full usage text, for the others
// it passes the number on as it is. One disk thread is started before a command is chosen and
// lives until main returns, so it outlasts whatever the command reads or writes.
int benchRing(int argc, char** argv);
int benchVocab(int argc, char** argv);
int benchCorpus(int argc, char** argv);
// Unlike the others, it is given the whole argument vector, so its own options begin at index 2,
// after the program and command names.
int benchKwic(int argc, char** argv);
int benchKeywords(int argc, char** argv);
int benchWordlist(int argc, char** argv);
int benchStatistics(int argc, char** argv);
int benchKeys(int argc, char** argv);

namespace {
// Returns 2 so that a caller can print the text and end with the bad-arguments code in one
// statement.
int usage() {
    // The text goes to stderr, which keeps stdout for results. The adjacent literals join into one
    // format string with no arguments after it, so a percent sign added to the text must be
    // written twice.
    std::fprintf(stderr, "usage: jexbench COMMAND [options] FILE...\n"
                         "  ring [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 read the files through the concordance ring, count words\n"
                         "  vocab [--alphabet NAME] [--codepage NAME] [--top N] [--by-key] FILE...\n"
                         "                 the project vocabulary pass over the files (--by-key: in\n"
                         "                 its plain form, each word's sort key made as it is read)\n"
                         "  kwic KEY [--kind NAME] [--modifier NAME] [--line] [--index] [--order N] [--out PAGE]\n"
                         "       [--rtf OUT] [--text OUT] [--filter TEXT] [--format REF] [--alphabet NAME]\n"
                         "       [--codepage NAME] FILE...\n"
                         "                 a concordance of a typed key; kinds Keys (the default), anyKey,\n"
                         "                 Phrase, Series, allKeys; modifiers prefix, suffix, word (the\n"
                         "                 default), anywhere; --rtf and --text save the page as RTF and\n"
                         "                 text and time each conversion; --filter runs it with the\n"
                         "                 reference filter TEXT on (--filter @PATH reads it from a file);\n"
                         "                 --format is the reference format (L); ends with the longest\n"
                         "                 time between two yields to the host (longest_pause_ms, the\n"
                         "                 import of a keys table included)\n"
                         "  kwic --keys TABLE [--row-by-row] [the options of kwic] FILE...\n"
                         "                 the keys table imported from the file TABLE, searched with the\n"
                         "                 keys-table box checked (--row-by-row: one pass per row)\n"
                         "  keywords [--stop N] [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 the keyword dialog's selections, keyword files and a stop list of N words\n"
                         "  wordlist [--layout 0-3] [--order 0-5] [--invert] [--no-frequencies] [--width N]\n"
                         "           [--out TEXT] [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 the word list of the whole vocabulary (after the vocabulary pass)\n"
                         "  statistics [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 the statistics report and word profile of the whole vocabulary\n"
                         "  keys [--rows N] [--run R] [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 a keys table of N rows (10,000) exported and imported, and a\n"
                         "                 KWIC run over its first R rows\n"
                         "  keys --word-table OUT [--rows N] [--every-kind] [--alphabet NAME] [--codepage NAME] FILE...\n"
                         "                 write a keys-table file of one-word rows: every distinct word\n"
                         "                 of the files, then made-up words up to N rows\n"
                         "  corpus [--mb N] [--seed N] [--ranks N] [--zipf S] [--repeat N] OUT\n"
                         "                 write a text of made-up English for the benchmarks (with\n"
                         "                 --repeat, one book of --mb megabytes written N times over)\n"
                         "The commands that make a project also take --references (in-text references\n"
                         "between < and >, such as <V 12>, on).\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    // Tested before argv[1] is compared below: with no command, argv[1] is the null pointer that
    // ends the vector, which strcmp must not be given.
    if (argc < 2) return usage();
    // The files go through the disk thread, as in the program.
    DiskThread diskThread;
    // Names are compared whole and with case, so the order of these tests does not matter and keys
    // is not mistaken for keywords.
    if (std::strcmp(argv[1], "ring") == 0) {
        // Dropping two entries makes index 0 the first argument after the command. With the
        // command alone the count is 0.
        const int rc = benchRing(argc - 2, argv + 2);
        return rc == 2 ? usage() : rc;
    }
    // Returned directly: a result of 2 from here ends the program without the usage text above.
    if (std::strcmp(argv[1], "vocab") == 0) return benchVocab(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "kwic") == 0) {
        const int rc = benchKwic(argc, argv);
        return rc == 2 ? usage() : rc;
    }
    // This command prints a usage line of its own on bad arguments, so the full text is not added
    // to it.
    if (std::strcmp(argv[1], "keywords") == 0) return benchKeywords(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "wordlist") == 0) {
        const int rc = benchWordlist(argc - 2, argv + 2);
        return rc == 2 ? usage() : rc;
    }
    if (std::strcmp(argv[1], "statistics") == 0) {
        const int rc = benchStatistics(argc - 2, argv + 2);
        return rc == 2 ? usage() : rc;
    }
    if (std::strcmp(argv[1], "keys") == 0) {
        // For "jexbench keys --rows 500 a.txt" argc is 5, so benchKeys gets 3 arguments starting
        // at "--rows". A failure while running gives 1, which passes through without the usage
        // text.
        const int rc = benchKeys(argc - 2, argv + 2);
        return rc == 2 ? usage() : rc;
    }
    if (std::strcmp(argv[1], "corpus") == 0) return benchCorpus(argc - 2, argv + 2);
    // Names the rejected word first, since the usage text that follows is long enough to hide what
    // was wrong.
    std::fprintf(stderr, "jexbench: unknown command %s\n", argv[1]);
    return usage();
}
