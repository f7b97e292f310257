/*
 * On construction the dialog looks for one text file in two folders and shows its contents in a
 * read-only box. If the file is missing or cannot be read, the box stays empty and the reason goes
 * to the log, but the dialog still opens.
 */
#include "gui/app/legals.h"

#include <cerrno>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "gui/app/myapp.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"

namespace {

const wxString kLegalFile = wxS("copyrigh.txt");

}  // namespace

wxString Legals::FindLegalText(const wxString& startDir, const wxString& sharedDir) {
    // The first folder that holds the file wins. An empty folder name is skipped, since the bare
    // file name would then be looked up in the current working directory.
    for (const wxString& dir : {startDir, sharedDir}) {
        if (dir.empty()) continue;
        wxFileName name(dir, kLegalFile);
        if (name.FileExists()) return name.GetFullPath();
    }
    return wxString();
}

Legals::Legals(wxWindow* parent, int id)
    : wxDialog(parent, id, wxS("Copyright and Legals"), wxDefaultPosition, wxSize(500, 400)) {
    CentreOnScreenWhenShown(this);
    titleLabel = new wxStaticText(this, wxID_ANY, wxS("JEX - Lumora 4.0.9"));
    legalText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(100, 60),
                               wxTE_MULTILINE | wxTE_READONLY);

    const wxString path =
        FindLegalText(wxGetApp().startDir, MyApp::GetBundleSharedSupportDir());
    std::string bytes;
    // Stands when no path was found: readWholeFile is then not called and could give no reason.
    std::string why = systemReason(ENOENT);
    if (!path.empty() && readWholeFile(PathFromWx(path), bytes, &why)) {
        // Our own text is UTF-8; a text in the Western code page is shown as such.
        legalText->ChangeValue(isValidUtf8(bytes) ? Utf8ToWx(bytes) : ToWx(bytes, kDefaultCodePage));
    } else {
        // The message is passed as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        wxLogError(wxS("%s"), Utf8ToWx(cannotOpenFile(WxToUtf8(kLegalFile), why)));
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(titleLabel, 0, wxALL, 5);
    sizer->Add(legalText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();

    // The dialog has no buttons: Escape closes it like its close box.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            Close();
        else
            event.Skip();
    });
}
