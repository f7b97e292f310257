// A scratch folder removed with everything in it when the test ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/jextest.XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (path_.rfind("/tmp/jextest.", 0) == 0) (void)std::system(cmd.c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    std::string path_;
};

inline std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares byte strings and names the first differing offset on mismatch.
inline std::string firstDifference(const std::string& expected, const std::string& actual) {
    size_t n = expected.size() < actual.size() ? expected.size() : actual.size();
    size_t i = 0;
    while (i < n && expected[i] == actual[i]) ++i;
    if (i == n && expected.size() == actual.size()) return {};
    char buf[160];
    std::snprintf(buf, sizeof buf, "first difference at offset %zu (expected size %zu, actual %zu)", i,
                  expected.size(), actual.size());
    return buf;
}
#define EXPECT_BYTES_EQ(expected, actual) EXPECT_EQ("", firstDifference((expected), (actual)))
