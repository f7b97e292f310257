/*
 * Checks two basics the other window tests lean on: host messages appear as message boxes, and
 * code page text passes through a wx control unchanged.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "gui/app/guihost.h"
#include "gui/app/wxconv.h"
#include "gui_test_support.h"

namespace {

TEST(GuiFoundation, HostMessageIsAMessageBox) {
    GuiHost host;
    wxTEST_DIALOG(host.message("Cannot open file /tmp/x.txt"),
                  ExpectMessage(wxS("Cannot open file /tmp/x.txt")));
}

TEST(GuiFoundation, CodePageBytesSurviveATextControl) {
    const int cp1251 = codePageIndexForShortName("CP1251");
    std::string bytes;
    for (int b = 32; b < 256; ++b) bytes.push_back(static_cast<char>(b));  // 98 is undefined
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("test"));
    wxTextCtrl* text = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    text->ChangeValue(ToWx(bytes, cp1251));
    PumpEvents();
    EXPECT_EQ(FromWx(text->GetValue(), cp1251), bytes);
    // The string starts at byte 32 and each byte becomes one character, so byte 0xE4 (228) sits at
    // index 196.
    EXPECT_EQ(text->GetValue()[0xE4 - 32], wxUniChar(0x0434));  // д
    frame->Destroy();
    PumpEvents();
}

}  // namespace
