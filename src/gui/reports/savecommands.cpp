// File > Save, Page Setup, Preview and Print: the result page the notebook shows leaves the
// program as a file or on paper. Saved files keep the page's bytes; preview and print show
// its display copy in the project's code page.
#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/base/codepage.h"
#include "core/base/fileio.h"
#include "core/reports/converters.h"
#include "core/reports/displaycopy.h"
#include "core/reports/saving.h"
#include "gui/app/frontpanel.h"
#include "gui/app/guihost.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/wxconv.h"
#include "gui/reports/statisticspanel.h"

namespace {

// Point sizes of the HTML font sizes 1 to 7 on paper.
const int kPrintFontSizes[7] = {4, 6, 8, 10, 12, 20, 24};

std::string pathOf(const wxString& path) { return WxToUtf8(path); }

// A result file holds a result once a run has written it: the files are reserved (and empty)
// from start-up, and emptied again when another project's results replace the views.
bool holdsResult(const wxString& path) {
    wxFileName name(path);
    return !path.empty() && name.FileExists() && name.GetSize() > 0;
}

LetterTables letterTables(const LetterFrequencies& page, int cp) {
    LetterTables tables;
    const wxGrid& letters = *page.letterGrid;
    const wxGrid& others = *page.nonLetterGrid;
    tables.letters.resize(static_cast<size_t>(letters.GetNumberRows()));
    for (int r = 0; r < letters.GetNumberRows(); ++r)
        for (int c = 0; c < 4 && c < letters.GetNumberCols(); ++c)
            tables.letters[static_cast<size_t>(r)][static_cast<size_t>(c)] = FromWx(letters.GetCellValue(r, c), cp);
    tables.nonLetters.resize(static_cast<size_t>(others.GetNumberRows()));
    for (int r = 0; r < others.GetNumberRows(); ++r)
        for (int c = 0; c < 2 && c < others.GetNumberCols(); ++c)
            tables.nonLetters[static_cast<size_t>(r)][static_cast<size_t>(c)] = FromWx(others.GetCellValue(r, c), cp);
    return tables;
}

// Until a paper is chosen the printing object names none; A4, which the RTF files assume too,
// so that the page set-up shows what preview, print and RTF use.
void choosePaperOnce(wxHtmlEasyPrinting& printer) {
    wxPrintData& print = *printer.GetPrintData();
    if (print.GetPaperId() == wxPAPER_NONE) print.SetPaperId(wxPAPER_A4);
}

}  // namespace

int MyFrame::SelectedResultPage() const { return frontPanel->notebook->GetSelection(); }

int MyFrame::SelectedStatisticsPage() const {
    return frontPanel->statisticsPanel->statisticsNotebook->GetSelection();
}

PaperTwips MyFrame::GetPaperSize() const {
    PageSettings settings;
    const wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    const wxPrintData& print = *printer->GetPrintData();
    settings.orientation = print.GetOrientation() == wxLANDSCAPE ? 2 : 1;
    // The paper as it stands in portrait, in millimetres (the paper table holds tenths: Letter
    // is 215.9 by 279.4).
    double width = 210, height = 297;  // no paper chosen yet: A4
    if (const wxPrintPaperType* type = wxThePrintPaperDatabase->FindPaperType(print.GetPaperId())) {
        width = type->GetWidth() / 10.0;
        height = type->GetHeight() / 10.0;
    } else if (print.GetPaperSize().x > 0 && print.GetPaperSize().y > 0) {
        width = print.GetPaperSize().x;
        height = print.GetPaperSize().y;
    } else if (setup.GetPaperSize().x > 0 && setup.GetPaperSize().y > 0) {
        width = setup.GetPaperSize().x;
        height = setup.GetPaperSize().y;
    }
    settings.paperWidth = std::max(0.0, std::min(width, height));
    settings.paperHeight = std::max(0.0, std::max(width, height));
    settings.left = setup.GetMarginTopLeft().x;
    settings.top = setup.GetMarginTopLeft().y;
    settings.right = setup.GetMarginBottomRight().x;
    settings.bottom = setup.GetMarginBottomRight().y;
    return ::GetPaperSize(settings);
}

RtfFont MyFrame::ResultRtfFont() const {
    const int cp = currentProject.codePageIndex();
    return RtfFont{FromWx(ProjectFont()->GetFaceName(), cp), currentProject.charset, cp};
}

void MyFrame::ForgetResultFiles() {
    MyApp& app = wxGetApp();
    for (const wxString* path : {&app.tempConcordance, &app.tempWordlist, &app.tempText}) {
        if (path->empty()) continue;
        if (std::FILE* f = std::fopen(pathOf(*path).c_str(), "wb")) std::fclose(f);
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
    if (!ResultReady(SelectedResultPage())) return;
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
            std::string bytes;
            if (readWholeFile(source, bytes)) writeFileAtomically(target, concordanceHtmlCopy(bytes, cp), host);
            else host.message("Cannot open file " + source);
        }
        return;
    }

    if (page == kWordListPage) {
        const std::string source = pathOf(app.tempText);
        if (action == SaveAction::Rtf) {
            TextFile2RtfFile(target, source, font, GetPaperSize(), host);
            return;
        }
        std::string text;
        if (!readWholeFile(source, text)) {
            host.message("Cannot open file " + source);
            return;
        }
        writeFileAtomically(target, action == SaveAction::Html ? wordListHtml(text, array[cp]) : wordListTextCopy(text),
                            host);
        return;
    }

    // The Statistics page: the page shown in its own notebook.
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    const int shown = SelectedStatisticsPage();
    const std::string scratch = pathOf(app.tempStatistics);
    if (shown == kLetterFrequenciesPage) {
        const LetterTables tables = letterTables(*statistics->letterFrequencies, cp);
        if (action == SaveAction::Html) {
            writeFileAtomically(target, letterFrequencyPage(tables, array[cp], font.faceName), host);
        } else if (action == SaveAction::Text) {
            writeFileAtomically(target, letterFrequencyText(tables), host);
        } else if (writeFileAtomically(scratch, letterFrequencyText(tables), host)) {
            TextFile2RtfFile(target, scratch, font, GetPaperSize(), host);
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
    } else if (writeFileAtomically(scratch, text, host)) {
        // The profile and the report are figures: the program's default face, character set 0.
        TextFile2RtfFile(target, scratch, RtfFont{jex_default_facename, 0, cp}, GetPaperSize(), host);
    }
}

bool MyFrame::PrintDocument(std::string& bytes) {
    MyApp& app = wxGetApp();
    const int page = SelectedResultPage();
    if (!ResultReady(page)) return false;
    if (page == kConcordancePage || page == kWordListPage) {
        const wxString& path = page == kConcordancePage ? app.tempConcordance : app.tempWordlist;
        if (readWholeFile(pathOf(path), bytes)) return true;
        GuiHost(currentProject.codePageIndex()).message("Cannot open file " + pathOf(path));
        return false;
    }
    // A statistics page is written for the occasion into the statistics scratch file.
    StatisticsPanel* statistics = frontPanel->statisticsPanel;
    const int cp = currentProject.codePageIndex();
    switch (SelectedStatisticsPage()) {
    case kWordProfilePage:
        bytes = statisticsTextHtml(FromWx(statistics->wordProfile->profileText->GetValue(), cp));
        break;
    case kProjectStatisticsPage:
        bytes = statisticsTextHtml(FromWx(statistics->projectStatistics->reportText->GetValue(), cp));
        break;
    case kLetterFrequenciesPage:
        bytes = letterFrequencyPage(letterTables(*statistics->letterFrequencies, cp), array[cp],
                                    ResultRtfFont().faceName);
        break;
    default:
        return false;
    }
    GuiHost host(cp);
    return writeFileAtomically(pathOf(app.tempStatistics), bytes, host);
}

void MyFrame::PreviewOrPrint(bool print) {
    std::string bytes;
    if (!PrintDocument(bytes)) return;
    const std::string shown = htmlDisplayCopy(bytes, currentProject.codePageIndex());
    const wxString face = ProjectFont()->GetFaceName();
    choosePaperOnce(*printer);
    printer->SetFonts(face, face, kPrintFontSizes);
    const wxString html = wxString::FromUTF8(shown.data(), shown.size());
    if (print) {
        printer->PrintText(html);
        return;
    }
    if (!printer->PreviewText(html)) return;
    // The toolkit's preview window comes up too small to read on GTK: give it most of the
    // main window.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* preview = dynamic_cast<wxPreviewFrame*>(w);
        if (!preview || preview->GetParent() != this || preview->IsBeingDeleted()) continue;
        const wxRect area = GetScreenRect();
        preview->SetSize(area.Deflate(area.width / 10, area.height / 12));
        preview->Layout();
        preview->CentreOnParent();
        // Alt+Tab reaches it, and it takes the keys typed next, on its pages (they scroll by keys).
        ShowOnWindowList(preview);
        ShowActivated(preview);
        for (wxWindow* child : preview->GetChildren())
            if (wxDynamicCast(child, wxPreviewCanvas)) child->SetFocus();
    }
}

void MyFrame::OnFilePreview(wxCommandEvent&) { PreviewOrPrint(false); }

void MyFrame::OnFilePrint(wxCommandEvent&) { PreviewOrPrint(true); }

void MyFrame::OnFilePageSetup(wxCommandEvent&) {
    // The generic dialog, which has margins (GTK's own has none); what it holds applies to
    // later previews, prints and RTF files.
    choosePaperOnce(*printer);
    wxPageSetupDialogData& setup = *printer->GetPageSetupData();
    setup.SetPrintData(*printer->GetPrintData());
    wxGenericPageSetupDialog dialog(this, &setup);
    if (dialog.ShowModal() != wxID_OK) return;
    setup = dialog.GetPageSetupDialogData();
    *printer->GetPrintData() = setup.GetPrintData();
}
