// File > Save: the result page the notebook shows leaves the program as a file, in the format
// its name's extension chooses. Saved files keep the page's bytes. Page Setup, Preview and
// Print are in printcommands.cpp.
#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/reports/converters.h"
#include "core/reports/saving.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guihost.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/reports/statisticspanel.h"

namespace {

std::string pathOf(const wxString& path) { return WxToUtf8(path); }

// A result file holds a result once a run has written it: the files are reserved (and empty)
// from start-up, and emptied again when another project's results replace the views.
bool holdsResult(const wxString& path) {
    wxFileName name(path);
    return !path.empty() && name.FileExists() && name.GetSize() > 0;
}

}  // namespace

int MyFrame::SelectedResultPage() const { return frontPanel->notebook->GetSelection(); }

int MyFrame::SelectedStatisticsPage() const {
    return frontPanel->statisticsPanel->statisticsNotebook->GetSelection();
}

RtfFont MyFrame::ResultRtfFont() const {
    const int cp = currentProject.codePageIndex();
    return RtfFont{FromWx(ProjectFont()->GetFaceName(), cp), currentProject.charset, cp};
}

void MyFrame::ForgetResultFiles() {
    MyApp& app = wxGetApp();
    for (const wxString* path : {&app.tempConcordance, &app.tempWordlist, &app.tempText}) {
        if (path->empty()) continue;
        emptyResultFile(pathOf(*path));
    }
}

bool MyFrame::ResultReady(int page) const {
    MyApp& app = wxGetApp();
    switch (page) {
    case kConcordancePage:
        return holdsResult(app.tempConcordance);
    case kWordListPage:
        // The run writes the page and the text together; an empty list has an empty text.
        return holdsResult(app.tempWordlist);
    case kStatisticsPage:
        return true;
    default:
        return false;
    }
}

void MyFrame::OnFileSave1(wxCommandEvent&) {
    if (!ResultReady(SelectedResultPage())) {
        wxMessageBox(Utf8ToWx(kNothingToSave), wxS("Message"), wxOK | wxCENTRE, this);
        return;
    }
    wxFileDialog dialog(this, wxS("Choose a file"), wxEmptyString, wxEmptyString,
                        wxS("Rtf files (*.rtf)|*.rtf|Html files (*.htm)|*.htm|Text files (*.txt)|*.txt"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK) return;
    wxFileName name(dialog.GetPath());
    if (!name.HasExt()) {
        // A name typed without an extension takes the chosen type's; the chooser only asked
        // about replacing the name as typed.
        name.SetExt(Utf8ToWx(filterExtension(dialog.GetFilterIndex())));
        if (name.FileExists() &&
            wxMessageBox(wxS("A file named \"") + name.GetFullName() +
                             wxS("\" already exists. Do you want to replace it?"),
                         wxS("Message"), wxYES_NO | wxNO_DEFAULT | wxCENTRE, this) != wxYES)
            return;
    }
    DoOnFileSave1(name.GetFullPath(), true);
}

void MyFrame::DoOnFileSave1(const wxString& path, bool) {
    const int page = SelectedResultPage();
    if (!ResultReady(page)) return;
    const SaveAction action = saveActionFor(page, WxToUtf8(wxFileName(path).GetExt()));
    if (action == SaveAction::Nothing) return;
    if (action == SaveAction::ExtensionNotAllowed) {
        wxMessageBox(wxS("File extension not allowed"), wxS("Message"), wxOK | wxCENTRE);
        return;
    }

    MyApp& app = wxGetApp();
    const int cp = currentProject.codePageIndex();
    const std::string target = pathOf(path);
    const RtfFont font = ResultRtfFont();
    GuiHost host(cp);
    wxBusyCursor busy;

    if (page == kConcordancePage) {
        const std::string source = pathOf(app.tempConcordance);
        if (action == SaveAction::Rtf) {
            htmlFile2rtfFile(source, target, font, GetPaperSize(), host);
        } else if (action == SaveAction::Text) {
            htmlFile2TextFile(source, target, host);
        } else {
            htmlFile2HtmlCopy(source, target, cp, host);
        }
        return;
    }

    if (page == kWordListPage) {
        const std::string source = pathOf(app.tempText);
        if (action == SaveAction::Rtf) {
            TextFile2RtfFile(target, source, font, GetPaperSize(), host);
            return;
        }
        std::string text, why;
        if (!readWholeFile(source, text, &why)) {
            host.message(cannotOpenFile(source, why));
            return;
        }
        writeFileAtomically(target, action == SaveAction::Html ? wordListHtml(text, array[cp]) : wordListTextCopy(text),
                            host);
        return;
    }

    // The Statistics page: the page shown in its own notebook.
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    // RTF is made in memory and written at the target: a full temp folder is never the reason
    // a save names an internal file.
    const int shown = SelectedStatisticsPage();
    if (shown == kLetterFrequenciesPage) {
        const LetterTables tables = statistics->letterFrequencies->Tables(cp);
        if (action == SaveAction::Html) {
            writeFileAtomically(target, letterFrequencyPage(tables, array[cp], font.faceName), host);
        } else if (action == SaveAction::Text) {
            writeFileAtomically(target, letterFrequencyText(tables), host);
        } else {
            writeFileAtomically(target, textToRtf(letterFrequencyText(tables), font, GetPaperSize()), host);
        }
        return;
    }
    if (shown != kWordProfilePage && shown != kProjectStatisticsPage) return;
    const wxTextCtrl* box = shown == kWordProfilePage ? statistics->wordProfile->profileText
                                                      : statistics->projectStatistics->reportText;
    const std::string boxText = FromWx(box->GetValue(), cp);
    const std::string text = boxText + "\n";
    if (action == SaveAction::Html) {
        writeFileAtomically(target, statisticsTextHtml(boxText), host);
    } else if (action == SaveAction::Text) {
        writeFileAtomically(target, text, host);
    } else {
        // The profile and the report are figures: the program's default face, character set 0.
        writeFileAtomically(target, textToRtf(text, RtfFont{jex_default_facename, 0, cp}, GetPaperSize()), host);
    }
}

