// What the benchmark commands share: a project made in code and a host that prints.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/host.h"
#include "core/project/project.h"

struct PrintingHost : Host {
    void message(const std::string& text) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
};

// Letters a-z, references < >, comments { }, end-of-line marker "//" and join "+".
inline project benchProject(const std::vector<std::string>& files) {
    project p;
    for (char c = 'A'; c <= 'Z'; ++c) {
        p.capital += c;
        p.smaller += static_cast<char>(c + 32);
        p.codings += '1';
    }
    p.referoption = true;
    p.begin = "<";
    p.end = ">";
    p.commentoption = true;
    p.begincomment = "{";
    p.endcomment = "}";
    p.eol = "//";
    p.join = "+";
    p.maxdigits = 6;
    p.filelist = files;
    p.filecount = static_cast<int>(files.size());
    return p;
}

inline double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
