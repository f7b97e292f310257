// A project of letters a-z (positions 0..25) with the markers, whose files are written to a
// scratch folder, and concordance runs over it as the Concordance page makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/concordance/engine.h"
#include "core/concordance/run.h"
#include "core/scanner/scanner.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

// Sets up a scan project in a temporary folder and runs concordances over it. files() comes first:
// it writes the texts and builds the code tables in the session's scanner, then kwic() or line()
// stores the key and starts a run. Both share one engine, session, settings and host, so the
// host's messages and yield counts add up across runs.
struct RunFixture {
    TempDir dir;
    Session s;
    RecordingHost host;
    ConcordanceEngine engine;
    RunSettings rs;

    RunFixture() {
        project& p = s.currentProject;
        addLetters(p);
        addMarkers(p);
        p.maxdigits = 1;
        s.options.whole = false;
        rs.contextPath = dir.file("context.txt");
        rs.projectDir = dir.path();
        rs.referenceFormat = "L";
    }
    // Replaces the project's file list, keeping the order given; texts from an earlier call stay
    // in the folder unless written again under the same name.
    void files(const std::vector<std::pair<std::string, std::string>>& named) {
        project& p = s.currentProject;
        p.filelist.clear();
        for (const auto& f : named) {
            dir.write(f.first, f.second);
            p.filelist.push_back(f.first);
        }
        p.filecount = static_cast<int>(p.filelist.size());
        // A failure here is recorded, but the test goes on.
        EXPECT_TRUE(Create_code_tablesKPM(s.scanner, p, host));
    }
    RunResult kwic(const std::string& key) {
        rs.typedKey = key;
        return DoOnKwic(engine, s, rs, host);
    }
    RunResult line(const std::string& key) {
        rs.typedKey = key;
        return DoOnLine(engine, s, rs, host);
    }
};

// Cuts the foot off by length, so a page of just head and foot gives an empty string; a missing
// head or too short a page gives "<no page>".
inline std::string body(const RunResult& r) {
    const std::string head = "</HEAD>\n<BODY><P><FONT><TT>\n";
    const std::string foot = "\n</TT></FONT></P></BODY>\n</HTML>\n";
    size_t at = r.page.find(head);
    if (at == std::string::npos || r.page.size() < at + head.size() + foot.size()) return "<no page>";
    return r.page.substr(at + head.size(), r.page.size() - at - head.size() - foot.size());
}

inline std::string nbsp(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "&nbsp;";
    return s;
}
