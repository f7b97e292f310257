// What a user trying the whole program met: menu items that must do what they say.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

class UserTrial : public FrameSuite {};

MyFrame* Frame() {
    static TempDir dir;
    return StartedFrame(dir.file("settings.ini"));
}

}  // namespace

// View > KeyWords hides the key bar and brings it back, as View > Toolbar does the toolbar;
// the filter controls, never shown, stay hidden, and the bar's values are kept.
TEST_F(UserTrial, ViewKeyWordsHidesAndShowsTheKeyBar) {
    MyFrame* frame = Frame();
    frame->MyEnable(true);
    frame->sortOrder->SetSelection(3);
    frame->keyWordsField->ChangeValue(wxS("2 words: a,b,"));
    wxWindow* const bar[] = {frame->keyWordsButton, frame->keyWordsField, frame->sortOrder, frame->invert};
    wxWindow* const hidden[] = {frame->filtered, frame->filterText, frame->filterButton};
    const int pageTop = frame->frontPanel->GetPosition().y;
    ASSERT_TRUE(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS));
    for (wxWindow* w : bar) ASSERT_TRUE(w->IsShown());

    EXPECT_TRUE(frame->ProcessCommand(ID_VIEW_KEYWORDS));
    PumpEvents();
    EXPECT_FALSE(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS));
    for (wxWindow* w : bar) EXPECT_FALSE(w->IsShown()) << w->GetName();
    for (wxWindow* w : hidden) EXPECT_FALSE(w->IsShown()) << w->GetName();
    // The pages take the room the bar left.
    EXPECT_LT(frame->frontPanel->GetPosition().y, pageTop);

    EXPECT_TRUE(frame->ProcessCommand(ID_VIEW_KEYWORDS));
    PumpEvents();
    EXPECT_TRUE(frame->viewMenu->IsChecked(ID_VIEW_KEYWORDS));
    for (wxWindow* w : bar) EXPECT_TRUE(w->IsShown()) << w->GetName();
    for (wxWindow* w : hidden) EXPECT_FALSE(w->IsShown()) << w->GetName();
    EXPECT_EQ(pageTop, frame->frontPanel->GetPosition().y);
    EXPECT_EQ(3, frame->sortOrder->GetSelection());
    EXPECT_EQ("2 words: a,b,", frame->keyWordsField->GetValue().utf8_string());
}
