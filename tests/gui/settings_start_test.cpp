// The settings file at start and in the Options window: read once by the program's own reader,
// which reads what the toolkit's file configuration reads and writes what it reads back; a
// damaged file is said once at start, never in Options, and never at the next start.
#include <gtest/gtest.h>

#include <memory>
#include <wx/fileconf.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include "core/base/settings.h"
#include "core/base/settingsstore.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/optionswindow.h"
#include "gui/app/wxconv.h"
#include "gui_test_support.h"
#include "support/bytes_read.h"
#include "support/temp_dir.h"

namespace {

class SettingsAtStart : public FrameSuite {};

const char* const kKeys[] = {"Kdot", "Bold",   "Let",         "Repeated",    "Whole",         "Context",
                             "RefSep", "OccFreq", "CitRefs", "LeadingZero", "SepWordlist", "WordlistWidth"};

// What the toolkit reads of each option in a file; `complained` when it logged anything.
std::vector<std::string> toolkitReads(const std::string& path, bool& complained) {
    const size_t logged = g_capturingLog->messages.size();
    // Some damage trips the toolkit's own assertions while it reads on: not this program's.
    const wxAssertHandler_t failing = wxSetAssertHandler(nullptr);
    wxFileConfig config(wxS("jex409"), wxEmptyString, Utf8ToWx(path), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    wxSetAssertHandler(failing);
    config.SetExpandEnvVars(false);
    complained = g_capturingLog->messages.size() != logged;
    std::vector<std::string> values;
    for (const char* key : kKeys) {
        wxString value;
        values.push_back(config.Read(wxS("/options/") + wxString::FromUTF8(key), &value) ? WxToUtf8(value)
                                                                                          : std::string("(none)"));
    }
    return values;
}

std::vector<std::string> programReads(const SettingsFile& file) {
    std::vector<std::string> values;
    for (const char* key : kKeys) {
        std::string value;
        values.push_back(file.lookup(std::string("/options/") + key, value) ? value : std::string("(none)"));
    }
    return values;
}

// A main frame started afresh with its settings in `path`.
MyFrame* RestartedFrame(const std::string& path) {
    if (MyFrame* old = wxGetApp().frame) {
        old->Destroy();
        PumpEvents();
        wxGetApp().frame = nullptr;
    }
    return StartedFrame(path);
}

// A message box whose text begins with `start`.
class ExpectMessageStartingWith : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectMessageStartingWith(const std::string& start) : start_(start) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        const std::string text = dlg->GetMessage().utf8_string();
        EXPECT_EQ(0u, text.find(start_)) << text;
        return wxID_OK;
    }

private:
    std::string start_;
};

void NoDialogIn(const std::function<void()>& f) {
    wxTestingModalHook hook(__FILE__, __LINE__, "no dialog");
    f();
    hook.CheckUnmetExpectations();
}

size_t LogsMentioning(const char* text) {
    size_t n = 0;
    for (const wxString& m : g_capturingLog->messages)
        if (m.Contains(wxString::FromUTF8(text))) ++n;
    return n;
}

}  // namespace

TEST(SettingsFormat, TheToolkitAndTheProgramReadTheSameFile) {
    TempDir dir;
    const char* const texts[] = {
        "[options]\nKdot=1\nBold=0\nContext=33\nRefSep=;\n",
        "; note\n# other\n\n[OPTIONS]  ; the group\n  kdot  =  1\nrefsep = a b \n",
        "[options]\r\nContext=7\r\nSepWordlist=\" ; \"\r\nWordlistWidth=\"\\t40\"\n",
        "[options]\rRefSep=a\\\\b\\\"c\rWhole=2\r",
        "Context=5\n[other]\nContext=6\n[options]\nKdot=yes\n[other]\nBold=1\n[options]\nBold=1\n",
        "\xEF\xBB\xBF[options]\nRefSep=\xE2\x82\xAC\n",
        "[options]\nRefSep=\xA4\xE9\n",
        "[a/../options]\nRefSep=x\\qy\n",
        "[options]\nRefSep=a\\\xC3\xA9" "b\nSepWordlist=\"\\\xE2\x82\xAC\"\n",  // an unknown escape of a whole character
        "[options]\nRefSep=\nSepWordlist=\"\"\n",
        // Damaged: the toolkit complains where the program counts damage, and both keep the rest.
        "[options]\nContext=42\nKdot=1\nBol",
        "[options\nContext=5\n",
        "[options]\nContext=5\nContext=6\n",
        "[options]\nRefSep=\"a\"b\"\nKdot=1\n",
        "[options]\nRefSep=a\\\n",
        "[options] junk\nContext=5\n",
        "[options]\nContext=8\n\x01\x02\x03\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string path = dir.write("settings", text);
        bool complained = false;
        const std::vector<std::string> toolkit = toolkitReads(path, complained);
        SettingsFile file;
        file.parse(text);
        EXPECT_EQ(toolkit, programReads(file));
        EXPECT_EQ(complained, file.damagedLines() > 0);
    }

    // What the program writes, the toolkit reads back into the same values.
    CommandOptions o;
    o.kdot = true;
    o.context = 250;
    o.refSep = " lead";
    o.sepWordlist = "\"q\" \\ \t;#=[x]";
    o.wordlistWidth = "tail ";
    const std::string path = dir.write("settings", "[options]\nRefSep=old\n");
    SettingsStore store;
    store.load(path);
    std::string message;
    ASSERT_TRUE(store.save(o, message)) << message;
    bool complained = true;
    const std::vector<std::string> toolkit = toolkitReads(path, complained);
    EXPECT_FALSE(complained);
    const std::vector<std::string> expected = {"1", "0", "0", "0", "1", "250", " lead", "0", "1", "0",
                                               "\"q\" \\ \t;#=[x]", "tail "};
    EXPECT_EQ(expected, toolkit);
}

// Truncated, binary and huge: one message at start, a working program with the sound values,
// nothing said when Options opens, only sound settings saved, and a quiet next start.
TEST_F(SettingsAtStart, ADamagedFileIsSaidOnceAndNeverAgain) {
    TempDir dir;
    std::string binary;
    for (int i = 0; i < 2048; ++i) binary += static_cast<char>((i * 97 + 3) % 256);
    struct Case {
        const char* name;
        std::string bytes;  // "" for a sparse file of 100 MB
        long context;
    };
    const Case cases[] = {
        {"truncated", "[options]\nContext=42\nKdot=1\nBol", 42},
        {"binary", binary, 60},
        {"huge", "", 60},
    };
    const size_t complaints = LogsMentioning("expected");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (c.bytes.empty()) ASSERT_FALSE(sparseFile(path, 100ull << 20, "[options]\nContext=9\n").empty());
        else dir.write(c.name, c.bytes);

        MyFrame* frame = nullptr;
        wxTEST_DIALOG(frame = RestartedFrame(path), ExpectMessageStartingWith("The settings file " + path + " "));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(c.context, frame->context);
        EXPECT_TRUE(frame->IsShown());

        Options* options = nullptr;
        NoDialogIn([&] {
            frame->ProcessCommand(ID_TOOLS_OPTIONS);
            for (wxWindow* w : frame->GetChildren())
                if (auto* o = dynamic_cast<Options*>(w)) options = o;
        });
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(c.context, options->contextSpin->GetValue());
        options->contextSpin->SetValue(21);
        NoDialogIn([&] { Click(options->FindWindow(wxID_OK)); });
        PumpEvents();

        SettingsFile saved;
        saved.parse(readFileBytes(path));
        EXPECT_EQ(0, saved.damagedLines()) << readFileBytes(path);
        std::string context;
        EXPECT_TRUE(saved.lookup("/options/Context", context));
        EXPECT_EQ("21", context);

        NoDialogIn([&] { frame = RestartedFrame(path); });
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(21, frame->context);
    }
    // The toolkit's own reader never saw the file: none of its complaints was logged.
    EXPECT_EQ(complaints, LogsMentioning("expected"));
}
