// Runs inputs through the target linked in, once each, as CI does: the target's seeds and every
// file of its regressions folder, or the files and folders named on the command line. Also
// writes the seeds out as a starting corpus for the fuzzer.
//
//   fuzz_replay_T                      its seeds, then fuzz/regressions/T and the other targets'
//                                      regression inputs (but those listed in PENDING), then the
//                                      other targets' seeds in $JEX_FUZZ_SEEDS/NAME/ if set
//   fuzz_replay_T PATH...              these files, and the files of these folders
//   fuzz_replay_T --write-seeds DIR    the seeds as files in DIR
//
// An input that runs longer than JEX_FUZZ_HANG_SECONDS (60 by default; the CTest tests give 30)
// counts as a hang: a quadratic fault that a regression input keeps out takes minutes on it.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

char currentInput[512] = "";

void onAlarm(int) {
    const char head[] = "\n*** hang: the input ran past its time: ";
    ssize_t r = ::write(2, head, sizeof head - 1);
    r = ::write(2, currentInput, std::strlen(currentInput));
    r = ::write(2, "\n", 1);
    (void)r;
    ::_exit(70);
}

void run(const std::string& name, const std::string& bytes, unsigned hangSeconds) {
    std::snprintf(currentInput, sizeof currentInput, "%s", name.c_str());
    ::alarm(hangSeconds);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ::alarm(0);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The regression inputs that wait for a fix, one file name per line after the target's name
// ("concordance/long-line  waits for ..."); '#' starts a comment.
std::set<std::string> pendingInputs(const fs::path& regressions) {
    std::set<std::string> pending;
    std::ifstream in(regressions / "PENDING");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first[0] != '#') pending.insert(first);
    }
    return pending;
}

std::vector<fs::path> filesOf(const fs::path& p) {
    std::vector<fs::path> files;
    if (fs::is_directory(p)) {
        for (const auto& e : fs::directory_iterator(p))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(p);
    }
    return files;
}

// The subfolders of a folder, in name order.
std::vector<fs::path> subfolders(const fs::path& p) {
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(p))
        if (e.is_directory()) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

}  // namespace

int main(int argc, char** argv) {
    const char* hang = std::getenv("JEX_FUZZ_HANG_SECONDS");
    const unsigned hangSeconds = hang && std::atoi(hang) > 0 ? static_cast<unsigned>(std::atoi(hang)) : 60;
    ::signal(SIGALRM, onAlarm);

    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        fs::create_directories(argv[2]);
        for (const FuzzSeed& s : fuzzSeeds()) {
            std::ofstream out(fs::path(argv[2]) / ("seed-" + s.name), std::ios::binary);
            out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        }
        return 0;
    }

    long count = 0;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            for (const fs::path& f : filesOf(argv[i])) {
                run(f.string(), readFile(f), hangSeconds);
                ++count;
            }
        std::printf("%s: %ld inputs passed\n", JEX_FUZZ_TARGET, count);
        return 0;
    }

    for (const FuzzSeed& s : fuzzSeeds()) {
        run(std::string("seed ") + s.name, s.bytes, hangSeconds);
        ++count;
    }
    const fs::path regressions(JEX_FUZZ_REGRESSIONS);
    const std::set<std::string> pending = pendingInputs(regressions);
    long held = 0;
    // Its own regressions first; every other target's too, since any bytes are an input.
    std::vector<fs::path> folders{regressions / JEX_FUZZ_TARGET};
    if (fs::is_directory(regressions))
        for (const fs::path& d : subfolders(regressions))
            if (d.filename() != JEX_FUZZ_TARGET) folders.push_back(d);
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder)) continue;
        for (const fs::path& f : filesOf(folder)) {
            if (pending.count(folder.filename().string() + "/" + f.filename().string())) {
                if (folder.filename() == JEX_FUZZ_TARGET) ++held;
                continue;
            }
            run(f.string(), readFile(f), hangSeconds);
            ++count;
        }
    }
    // The other targets' seeds, where the test set-up wrote them (JEX_FUZZ_SEEDS=DIR/NAME/...).
    const char* seeds = std::getenv("JEX_FUZZ_SEEDS");
    if (seeds && *seeds && fs::is_directory(seeds))
        for (const fs::path& folder : subfolders(seeds)) {
            if (folder.filename() == JEX_FUZZ_TARGET) continue;
            for (const fs::path& f : filesOf(folder)) {
                run(f.string(), readFile(f), hangSeconds);
                ++count;
            }
        }
    std::printf("%s: %ld inputs passed", JEX_FUZZ_TARGET, count);
    if (held > 0) std::printf(" (%ld wait for a fix, see PENDING)", held);
    std::printf("\n");
    return 0;
}
