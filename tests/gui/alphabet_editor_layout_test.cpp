// The alphabet editor's boxes page as the user sees it, for alphabets of every length: every
// catalogue alphabet of the shipped catalogue, and one of 600 positions. What GTK draws is
// checked (each control's own allocation), not only what the sizers asked for: a control GTK
// cannot fit where it was put is drawn larger, over its neighbours.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <string>
#include <vector>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/alphabet/alphabet.h"
#include "core/alphabet/alphabetfile.h"
#include "core/base/host.h"
#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/app/myapp.h"
#include "gui_test_support.h"
#include "real_input_support.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class AlphabetEditorLayout : public FrameSuite {};

// Where GTK draws a control, in the coordinates of the page that holds it.
wxRect Drawn(wxWindow* control) {
    GtkAllocation a;
    gtk_widget_get_allocation(control->GetHandle(), &a);
    return wxRect(a.x, a.y, a.width, a.height);
}

// The boxes page laid out for the user: every caption, box and count on the page in full, none
// over another, each box at least as large as GTK needs it and wide enough to show a few
// symbols, each label as large as its text.
testing::AssertionResult BoxesPageLaidOut(AlphabetEditorV* ed) {
    wxWindow* page = ed->capitalText->GetParent();
    const std::vector<wxWindow*> controls = {
        ed->capitalCaption, ed->smallCaption,     ed->codesCaption,    ed->alphabetCaption, ed->capitalText,
        ed->smallText,      ed->codesText,        ed->capitalCountLabel, ed->smallCountLabel, ed->codesCountLabel};
    const wxRect pageRect(wxPoint(0, 0), page->GetClientSize());
    auto name = [](wxWindow* w) {
        if (auto* label = dynamic_cast<wxStaticText*>(w)) return "label \"" + label->GetLabel().utf8_string() + "\"";
        return "box " + std::to_string(w->GetId());
    };
    auto where = [](const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    for (wxWindow* w : controls) {
        if (!w->IsShownOnScreen()) return testing::AssertionFailure() << name(w) << " is not on screen";
        const wxRect r = Drawn(w);
        if (!pageRect.Contains(r))
            return testing::AssertionFailure() << name(w) << " at " << where(r) << " leaves the page " << where(pageRect);
        int minWidth = 0, minHeight = 0;
        gtk_widget_get_preferred_width(w->GetHandle(), &minWidth, nullptr);
        gtk_widget_get_preferred_height(w->GetHandle(), &minHeight, nullptr);
        if (r.width < minWidth || r.height < minHeight)
            return testing::AssertionFailure() << name(w) << " squeezed to " << where(r) << ", needs " << minWidth
                                               << "x" << minHeight;
        if (auto* label = dynamic_cast<wxStaticText*>(w)) {
            const wxSize text = label->GetTextExtent(label->GetLabel());
            if (r.width < text.x || r.height < text.y)
                return testing::AssertionFailure() << name(w) << " cut to " << where(r) << ", its text needs "
                                                   << text.x << "x" << text.y;
        } else if (r.width < 8 * w->GetCharWidth()) {
            return testing::AssertionFailure() << name(w) << " squeezed to " << where(r);
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (Drawn(controls[i]).Intersects(Drawn(controls[j])))
                return testing::AssertionFailure() << name(controls[i]) << " at " << where(Drawn(controls[i]))
                                                   << " overlaps " << name(controls[j]) << " at "
                                                   << where(Drawn(controls[j]));
    return testing::AssertionSuccess();
}

// Opens the editor from the project dialog showing this alphabet, as Edit does, and waits until
// GTK has drawn it.
AlphabetEditorV* EditorOn(JexProject* d, const AlphabetEntry& alphabet) {
    d->alphaPanel->SetValues(alphabet.capital, alphabet.smaller, alphabet.codings);
    Click(d->editButton);
    AlphabetEditorV* ed = nullptr;
    for (wxWindow* w : d->GetChildren())
        if (auto* e = dynamic_cast<AlphabetEditorV*>(w)) ed = e;
    if (!ed) return nullptr;
    WaitFor([ed] { return ed->capitalText->IsShownOnScreen(); });
    Settle();
    return ed;
}

void CloseEditor(AlphabetEditorV* ed) {
    ed->Destroy();
    PumpEvents();
}

// 300 symbols of two characters each: 600 positions.
AlphabetEntry SixHundredPositions() {
    AlphabetEntry a;
    a.name = "Long";
    for (int i = 0; i < 300; ++i) {
        a.capital += std::string{static_cast<char>('A' + i % 26), static_cast<char>('0' + i / 26)};
        a.smaller += std::string{static_cast<char>('a' + i % 26), static_cast<char>('0' + i / 26)};
        a.codings += "1^";
    }
    return a;
}

TEST_F(AlphabetEditorLayout, TheBoxesPageHoldsEveryCatalogueAlphabetAndAVeryLongOne) {
    MyFrame* frame = Frame();
    AlphabetCatalogue shipped;
    NullHost host;
    ASSERT_TRUE(GetSchemes(shipped, WxToUtf8(MyApp::GetBundleSharedSupportDir()), host));
    ASSERT_GE(shipped.size(), 20u);
    std::vector<AlphabetEntry> alphabets;
    for (size_t i = 0; i < shipped.size(); ++i)
        alphabets.push_back({shipped.schemeAlphabet[i], shipped.schemeCapital[i], shipped.schemeSmaller[i],
                             shipped.schemeCodings[i], shipped.schemeHint[i]});
    alphabets.push_back(SixHundredPositions());

    JexProject* d = NewProjectDialog(frame);
    WaitFor([d] { return d->IsShownOnScreen(); });
    for (const AlphabetEntry& alphabet : alphabets) {
        SCOPED_TRACE(alphabet.name);
        AlphabetEditorV* ed = EditorOn(d, alphabet);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->model.capitalText, alphabet.capital);
        EXPECT_EQ(ed->viewNotebook->GetSelection(), 0);
        // Under a window manager the first window of a run takes its final size a little later.
        WaitFor([ed] { return static_cast<bool>(BoxesPageLaidOut(ed)); }, 5);
        EXPECT_TRUE(BoxesPageLaidOut(ed));
        // Made narrower and wider again by the user, it stays laid out.
        const wxSize size = ed->GetSize();
        ed->SetSize(wxSize(size.x - 60, size.y));
        Settle();
        ed->SetSize(size);
        Settle();
        WaitFor([ed] { return static_cast<bool>(BoxesPageLaidOut(ed)); }, 5);
        EXPECT_TRUE(BoxesPageLaidOut(ed)) << "after a resize";
        CloseEditor(ed);
    }
    // The very long alphabet's counts, in full.
    AlphabetEditorV* ed = EditorOn(d, alphabets.back());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->capitalCountLabel->GetLabel(), wxS("300/600"));
    CloseEditor(ed);
    d->Destroy();
    PumpEvents();
}

}  // namespace
