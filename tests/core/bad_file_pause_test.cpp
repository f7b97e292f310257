// "BAD File %d/%d %s" stays on show for 5 seconds while the interface stays live, and Stop
// still ends the pass meanwhile.
#include <gtest/gtest.h>

#include "core/base/host.h"
#include "core/scanner/vocabulary.h"
#include "core/session/session.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_projects.h"

namespace {

void badEntryProject(Session& s, const TempDir& dir) {
    project& p = s.currentProject;
    addLetters(p);
    p.eol = "/";
    p.filelist = {dir.write("a.txt", "alpha beta\n"), dir.path() + "/", dir.write("c.txt", "gamma\n")};
    p.filecount = 3;
}

}  // namespace

TEST(BadFilePause, TheMessageIsKeptOnShowForFiveSeconds) {
    TempDir dir;
    Session s;
    badEntryProject(s, dir);
    RecordingHost host;
    const VocabularyPassResult result = GetVocabulary(s, "", host);
    ASSERT_EQ(RunOutcome::Completed, result.outcome);
    // One pause, with the BAD line showing; the other files are read as usual.
    EXPECT_EQ(host.pauses, (std::vector<std::pair<long, std::string>>{{5000, "BAD File 2/3 "}}));
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"File 1/3 a.txt", "BAD File 2/3 ", "File 3/3 c.txt"}));
    EXPECT_EQ(s.currentProject.vocabWords, (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

TEST(BadFilePause, StopDuringThePauseEndsThePassWithNothingChanged) {
    TempDir dir;
    Session s;
    badEntryProject(s, dir);
    s.currentProject.vocabWords = {"earlier"};
    // Stop is pressed while the BAD line shows.
    struct StopDuringPause : RecordingHost {
        void pause(long milliseconds) override {
            RecordingHost::pause(milliseconds);
            stop = true;
        }
    } host;
    const VocabularyPassResult result = GetVocabulary(s, "", host);
    EXPECT_NE(RunOutcome::Completed, result.outcome);
    EXPECT_EQ(host.statuses.back(), "BAD File 2/3 ");
    EXPECT_EQ(s.currentProject.vocabWords, (std::vector<std::string>{"earlier"}));
}

// The pause itself: it lets the interface breathe and gives way to Stop.
TEST(BadFilePause, APauseYieldsUntilStop) {
    struct Counting : Host {
        int yields = 0;
        bool stop = false;
        void message(const std::string&) override {}
        void yield() override {
            if (++yields == 3) stop = true;
        }
        bool stopRequested() const override { return stop; }
    } host;
    host.pause(600000);  // ten minutes, ended by Stop at the third yield
    EXPECT_EQ(host.yields, 3);

    host.yields = 0;
    host.pause(0);  // nothing to wait for
    EXPECT_EQ(host.yields, 0);
}
