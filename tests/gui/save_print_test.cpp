// File > Save, Page Setup, Preview and Print driven through the main window: the exports of
// each page in each format, what a name and an extension decide, failed writes, the page
// set-up reaching the RTF files, and the preview window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/button.h>
#include <wx/generic/prntdlgg.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/notebook.h>
#include <wx/paper.h>
#include <wx/prntbase.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/project/projectfile.h"
#include "core/reports/converters.h"
#include "core/reports/saving.h"
#include "core/scanner/vocabulary.h"
#include "gui/app/frontpanel.h"
#include "gui/app/ids.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/reports/statisticspanel.h"
#include "gui/reports/wordlistpanel.h"
#include "gui_test_support.h"
#include "print_support.h"
#include "real_input_support.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

const TempDir& scratch() {
    static TempDir dir;
    return dir;
}

MyFrame* Frame() { return StartedFrame(scratch().file("settings.ini")); }

class SaveResults : public FrameSuite {};
class PrintResults : public FrameSuite {};

// Russian in CP1251: the letters А..Я and а..я (bytes C0..DF and E0..FF).
std::string cyrillic(unsigned char first) {
    std::string s;
    for (int i = 0; i < 32; ++i) s += static_cast<char>(first + i);
    return s;
}
const std::string kRussianText = "\xCC\xE8\xF0 \xE8 \xE4\xEE\xEC.\n\xC4\xEE\xEC \xED\xE0 \xE3\xEE\xF0\xE5.\n";
const std::string kDom = "\xE4\xEE\xEC";  // дом

// Makes a project of one text in code page `cp`, with its vocabulary, and opens it as File >
// Open does.
void OpenTextProject(const TempDir& dir, const std::string& text, const std::string& capital,
                     const std::string& smaller, int cp) {
    OpenBuiltProject(Frame(), OneTextProject("Saving", dir.write("text.txt", text), capital, smaller, cp), dir.path(),
                     dir.file("saving.jex"));
}

void OpenRussianProject(const TempDir& dir) {
    OpenTextProject(dir, kRussianText, cyrillic(0xC0), cyrillic(0xE0), codePageIndexForShortName("CP1251"));
}

void RunKwic(const std::string& key, int cp) { RunTypedKwic(Frame(), key, cp); }

// File > Save answered with `path`.
void SaveAs(const std::string& path, std::function<void(wxFileDialog*)> check = nullptr) {
    wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(path, wxID_OK, std::move(check)));
}

// Runs `f` and fails on any modal window it shows.
void ExpectNoDialog(const std::function<void()>& f) {
    wxTestingModalHook hook(__FILE__, __LINE__, "ExpectNoDialog");
    f();
    hook.CheckUnmetExpectations();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string pageFile() { return readFileBytes(WxToUtf8(wxGetApp().tempConcordance)); }

void closePreviews() {
    for (wxPreviewFrame* preview : PreviewFrames()) preview->Close(true);
    PumpEvents();
}

}  // namespace

// Save on a page with no result says so and opens no file dialog; preview and print do nothing.
TEST_F(SaveResults, NothingToSaveBeforeARun) {
    TempDir dir;
    OpenRussianProject(dir);
    MyFrame* frame = Frame();
    frame->frontPanel->notebook->SetSelection(kConcordancePage);
    wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectMessage(Utf8ToWx(kNothingToSave)));
    ExpectNoDialog([&] {
        frame->ProcessCommand(wxID_PREVIEW);
        frame->ProcessCommand(wxID_PRINT);
    });
    EXPECT_TRUE(PreviewFrames().empty());
    frame->DoOnFileSave1(Utf8ToWx(dir.file("none.rtf")), false);
    EXPECT_FALSE(exists(dir.file("none.rtf")));

    // After a run there is a page; opening another project forgets it with the view.
    RunKwic(kDom, codePageIndexForShortName("CP1251"));
    EXPECT_TRUE(frame->ResultReady(kConcordancePage));
    OpenRussianProject(dir);
    EXPECT_FALSE(frame->ResultReady(kConcordancePage));
    wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectMessage(Utf8ToWx(kNothingToSave)));
}

// A Russian concordance saved in the three formats keeps its letters: as references to the
// characters in HTML, CP1251 bytes in text, \'XX under character set 204 in RTF.
TEST_F(SaveResults, ConcordanceInEveryFormat) {
    TempDir dir;
    OpenRussianProject(dir);
    // The default page set-up, whatever a test before this one chose in Page Setup.
    Frame()->printer->GetPageSetupData()->SetMarginTopLeft(wxPoint(25, 25));
    Frame()->printer->GetPageSetupData()->SetMarginBottomRight(wxPoint(25, 25));
    Frame()->printer->GetPrintData()->SetOrientation(wxPORTRAIT);
    const int cp = codePageIndexForShortName("CP1251");
    RunKwic(kDom, cp);
    const std::string page = pageFile();
    ASSERT_NE(std::string::npos, page.find("&#228;&#238;&#236;")) << page;

    SaveAs(dir.file("dom.htm"));
    const std::string html = readFileBytes(dir.file("dom.htm"));
    EXPECT_BYTES_EQ(concordanceHtmlCopy(page, cp), html);
    EXPECT_EQ(std::string::npos, html.find("\n\n"));
    // A browser reads the references as Unicode: they name the Cyrillic letters.
    EXPECT_NE(std::string::npos, html.find("&#1076;&#1086;&#1084;")) << html;  // дом
    EXPECT_EQ(std::string::npos, html.find("&#228;")) << html;

    SaveAs(dir.file("dom.txt"));
    const std::string text = readFileBytes(dir.file("dom.txt"));
    EXPECT_BYTES_EQ(htmlPageToText(page), text);
    EXPECT_NE(std::string::npos, text.find("\xCC\xE8\xF0 \xE8 \xE4\xEE\xEC.")) << text;

    SaveAs(dir.file("dom.rtf"));
    const std::string rtf = readFileBytes(dir.file("dom.rtf"));
    EXPECT_BYTES_EQ(htmlPageToRtf(page, RtfFont{"Liberation Mono", 204, cp}, Frame()->GetPaperSize()), rtf);
    EXPECT_NE(std::string::npos, rtf.find("{\\f11\\fmodern\\fcharset204 Liberation Mono;}")) << rtf;
    EXPECT_NE(std::string::npos, rtf.find("\\'CC\\'E8\\'F0 \\'E8 \\'E4\\'EE\\'EC.")) << rtf;
    // The default page set-up: portrait, 25 mm margins.
    EXPECT_NE(std::string::npos, rtf.find("\n\\margl1440\\margr1440\\margt1440\\margb1440\n\\pard")) << rtf;
    EXPECT_EQ(std::string::npos, rtf.find("\\landscape"));
}

// The extension decides: ".HTM" and ".html" are refused on the Concordance page; a name
// without one takes the chosen type's.
TEST_F(SaveResults, ExtensionsOnTheConcordancePage) {
    TempDir dir;
    OpenRussianProject(dir);
    RunKwic(kDom, codePageIndexForShortName("CP1251"));
    for (const char* name : {"upper.HTM", "long.html", "other.doc"}) {
        wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(dir.file(name)),
                      ExpectMessage(wxS("File extension not allowed")));
        EXPECT_FALSE(exists(dir.file(name))) << name;
    }
    SaveAs(dir.file("plain"), [](wxFileDialog* d) { d->SetFilterIndex(2); });
    EXPECT_BYTES_EQ(htmlPageToText(pageFile()), readFileBytes(dir.file("plain.txt")));
    EXPECT_FALSE(exists(dir.file("plain")));

    // The longer name already exists: the user is asked before it is replaced.
    dir.write("again.rtf", "old");
    wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(dir.file("again")),
                  ExpectMessage(wxS("A file named \"again.rtf\" already exists. Do you want to replace it?"), wxID_NO));
    EXPECT_EQ("old", readFileBytes(dir.file("again.rtf")));
    wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(dir.file("again")),
                  ExpectMessage(wxS("A file named \"again.rtf\" already exists. Do you want to replace it?"), wxID_YES));
    EXPECT_EQ(0u, readFileBytes(dir.file("again.rtf")).find("{\\rtf1"));

    // Cancelled: nothing is written.
    wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(dir.file("cancel.rtf"), wxID_CANCEL));
    EXPECT_FALSE(exists(dir.file("cancel.rtf")));
}

// A file that cannot be written is reported and the old one stays as it was, in each format.
TEST_F(SaveResults, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    OpenRussianProject(dir);
    RunKwic(kDom, codePageIndexForShortName("CP1251"));
    for (const char* name : {"out.rtf", "out.htm", "out.txt"}) {
        const std::string path = dir.write(name, "old");
        FileSizeLimit limit(64);
        wxTEST_DIALOG(Frame()->ProcessCommand(wxID_SAVE), ExpectFile(path),
                      ExpectMessage(wxS("Cannot write ") + Utf8ToWx(path) + wxS(": File too large")));
        EXPECT_EQ("old", readFileBytes(path)) << name;
    }
}

// The Word List page saved after a run: its text as RTF in the project's font and character set,
// as HTML (".HTM" too) and as text; ".html" is refused.
TEST_F(SaveResults, WordListInEveryFormat) {
    TempDir dir;
    OpenRussianProject(dir);
    MyFrame* frame = Frame();
    const int cp = codePageIndexForShortName("CP1251");
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    EXPECT_FALSE(frame->ResultReady(kWordListPage));
    wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectMessage(Utf8ToWx(kNothingToSave)));

    WordlistPanel* page = frame->frontPanel->wordlistPanel;
    page->layoutCombo->SetSelection(2);
    Click(page->wordListButton);
    const std::string text = readFileBytes(WxToUtf8(wxGetApp().tempText));
    ASSERT_NE(std::string::npos, text.find("2 \xE4\xEE\xEC, ")) << text;

    SaveAs(dir.file("words.rtf"));
    const std::string rtf = readFileBytes(dir.file("words.rtf"));
    EXPECT_BYTES_EQ(textToRtf(text, RtfFont{"Liberation Mono", 204, cp}, frame->GetPaperSize()), rtf);
    EXPECT_NE(std::string::npos, rtf.find("2 \\'E4\\'EE\\'EC, ")) << rtf;
    SaveAs(dir.file("words.htm"));
    EXPECT_BYTES_EQ(wordListHtml(text, "WINDOWS-1251"), readFileBytes(dir.file("words.htm")));
    SaveAs(dir.file("upper.HTM"));
    EXPECT_BYTES_EQ(wordListHtml(text, "WINDOWS-1251"), readFileBytes(dir.file("upper.HTM")));
    SaveAs(dir.file("words.txt"));
    EXPECT_BYTES_EQ(text + "\n", readFileBytes(dir.file("words.txt")));
    wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectFile(dir.file("long.html")),
                  ExpectMessage(wxS("File extension not allowed")));
    EXPECT_FALSE(exists(dir.file("long.html")));
}

// Each Statistics page after a run in each format: the profile and the report in the default
// face with character set 0, the letter tables in the project's font and character set, the
// letter page declaring its charset; an unknown extension is refused there too.
TEST_F(SaveResults, StatisticsPagesInEveryFormat) {
    TempDir dir;
    OpenRussianProject(dir);
    MyFrame* frame = Frame();
    const int cp = codePageIndexForShortName("CP1251");
    StatisticsPanel* statistics = frame->frontPanel->statisticsPanel;
    frame->frontPanel->notebook->SetSelection(kStatisticsPage);
    Click(statistics->statisticsButton);
    const PaperTwips paper = frame->GetPaperSize();

    for (int shown : {kWordProfilePage, kProjectStatisticsPage}) {
        SCOPED_TRACE(shown);
        statistics->statisticsNotebook->SetSelection(shown);
        const wxTextCtrl* box = shown == kWordProfilePage ? statistics->wordProfile->profileText
                                                          : statistics->projectStatistics->reportText;
        const std::string text = FromWx(box->GetValue(), cp);
        ASSERT_FALSE(text.empty());
        SaveAs(dir.file("page.rtf"));
        EXPECT_BYTES_EQ(textToRtf(text + "\n", RtfFont{"Courier New", 0, cp}, paper), readFileBytes(dir.file("page.rtf")));
        SaveAs(dir.file("page.htm"));
        EXPECT_BYTES_EQ(statisticsTextHtml(text), readFileBytes(dir.file("page.htm")));
        SaveAs(dir.file("page.TXT"));
        EXPECT_BYTES_EQ(text + "\n", readFileBytes(dir.file("page.TXT")));
    }
    EXPECT_NE(std::string::npos, readFileBytes(dir.file("page.htm")).find("Total vocabulary = 5 types"));

    statistics->statisticsNotebook->SetSelection(kLetterFrequenciesPage);
    SaveAs(dir.file("letters.txt"));
    const std::string tables = readFileBytes(dir.file("letters.txt"));
    EXPECT_EQ(0u, tables.find("LETTERS\n\xC0\t0\t\xE0\t1\n\xC1\t0\t\xE1\t0\n")) << tables;
    SaveAs(dir.file("letters.rtf"));
    EXPECT_BYTES_EQ(textToRtf(tables, RtfFont{"Liberation Mono", 204, cp}, paper), readFileBytes(dir.file("letters.rtf")));
    SaveAs(dir.file("letters.htm"));
    const std::string html = readFileBytes(dir.file("letters.htm"));
    EXPECT_NE(std::string::npos, html.find("charset=WINDOWS-1251\">\n</HEAD><BODY><FONT FACE=\"Liberation Mono\">")) << html;
    EXPECT_NE(std::string::npos, html.find("<tr><td>\xC0</td><td>0</td><td>\xE0</td><td>1</td></tr>\n")) << html;

    wxTEST_DIALOG(frame->ProcessCommand(wxID_SAVE), ExpectFile(dir.file("letters.csv")),
                  ExpectMessage(wxS("File extension not allowed")));
    EXPECT_FALSE(exists(dir.file("letters.csv")));

    // The statistics scratch file holds what a preview showed; a save writes its target alone
    // (its RTF is made in memory), so a full temp folder never fails a save in the user's folder.
    ExpectNoDialog([&] { frame->ProcessCommand(wxID_PREVIEW); });
    const std::string previewed = readFileBytes(WxToUtf8(wxGetApp().tempStatistics));
    EXPECT_EQ(0u, previewed.find("<HTML><HEAD>\n<TITLE>jex letter frequencies"));
    closePreviews();
    statistics->statisticsNotebook->SetSelection(kWordProfilePage);
    SaveAs(dir.file("profile.rtf"));
    EXPECT_BYTES_EQ(textToRtf(FromWx(statistics->wordProfile->profileText->GetValue(), cp) + "\n",
                              RtfFont{jex_default_facename, 0, cp}, paper),
                    readFileBytes(dir.file("profile.rtf")));
    EXPECT_BYTES_EQ(previewed, readFileBytes(WxToUtf8(wxGetApp().tempStatistics)));
}

// Page Setup: the generic dialog with margins; its orientation and margins reach the RTF.
TEST_F(SaveResults, PageSetupReachesTheRtf) {
    TempDir dir;
    OpenRussianProject(dir);
    RunKwic(kDom, codePageIndexForShortName("CP1251"));
    MyFrame* frame = Frame();
    wxTEST_DIALOG(frame->ProcessCommand(wxID_PRINT_SETUP), ExpectWindow<wxGenericPageSetupDialog>([](wxGenericPageSetupDialog* d) {
                      d->TransferDataToWindow();
                      d->m_marginLeftText->SetValue(wxS("10"));
                      d->m_marginTopText->SetValue(wxS("20"));
                      d->m_marginRightText->SetValue(wxS("30"));
                      d->m_marginBottomText->SetValue(wxS("40"));
                      d->m_orientationRadioBox->SetSelection(1);
                      d->TransferDataFromWindow();
                      return wxID_OK;
                  }));
    EXPECT_EQ(wxLANDSCAPE, frame->printer->GetPrintData()->GetOrientation());
    const PaperTwips paper = frame->GetPaperSize();
    EXPECT_EQ(2, paper.orientation);
    EXPECT_EQ(576, paper.left);
    EXPECT_EQ(1152, paper.top);
    EXPECT_EQ(1728, paper.right);
    EXPECT_EQ(2304, paper.bottom);
    ASSERT_GT(paper.paperHeight, 0);
    EXPECT_GT(paper.paperWidth, paper.paperHeight);  // landscape

    SaveAs(dir.file("wide.rtf"));
    const std::string rtf = readFileBytes(dir.file("wide.rtf"));
    const std::string layout = "}\n\\landscape\\paperw" + std::to_string(paper.paperWidth) + "\\paperh" +
                               std::to_string(paper.paperHeight) + "\n\\margl576\\margr1728\\margt1152\\margb2304\n";
    EXPECT_NE(std::string::npos, rtf.find(layout)) << rtf;

    // Cancelled, the set-up stays.
    wxTEST_DIALOG(frame->ProcessCommand(wxID_PRINT_SETUP), ExpectWindow<wxGenericPageSetupDialog>([](wxGenericPageSetupDialog* d) {
                      d->m_marginLeftText->SetValue(wxS("1"));
                      d->TransferDataFromWindow();
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(576, frame->GetPaperSize().left);
}

// The paper chosen in Page Setup reaches the RTF at its own size: Letter is 8 1/2 by 11 inches,
// 12,240 by 15,840 twips, not the whole millimetres below it.
TEST_F(SaveResults, PaperSizeOfThePageSetup) {
    MyFrame* frame = Frame();
    auto choosePaper = [frame](wxPaperSize id, bool landscape) {
        wxTEST_DIALOG(frame->ProcessCommand(wxID_PRINT_SETUP),
                      ExpectWindow<wxGenericPageSetupDialog>([id, landscape](wxGenericPageSetupDialog* d) {
                          d->TransferDataToWindow();
                          d->m_paperTypeChoice->SetStringSelection(
                              wxGetTranslation(wxThePrintPaperDatabase->FindPaperType(id)->GetName()));
                          d->m_orientationRadioBox->SetSelection(landscape ? 1 : 0);
                          d->TransferDataFromWindow();
                          return wxID_OK;
                      }));
    };
    struct Case {
        wxPaperSize paper;
        bool landscape;
        int width, height;
    };
    const Case cases[] = {
        {wxPAPER_LETTER, false, 12240, 15840},
        {wxPAPER_LETTER, true, 15840, 12240},
        {wxPAPER_LEGAL, false, 12240, 20160},
        {wxPAPER_A4, false, 11905, 16837},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        choosePaper(c.paper, c.landscape);
        ASSERT_EQ(c.paper, frame->printer->GetPrintData()->GetPaperId());
        const PaperTwips paper = frame->GetPaperSize();
        EXPECT_EQ(c.width, paper.paperWidth);
        EXPECT_EQ(c.height, paper.paperHeight);
    }
}

// Preview opens the toolkit's preview window over the page shown; print would open the print
// dialog (never run here).
TEST_F(PrintResults, PreviewOpensAPreviewWindow) {
    TempDir dir;
    OpenRussianProject(dir);
    RunKwic(kDom, codePageIndexForShortName("CP1251"));
    MyFrame* frame = Frame();
    ExpectNoDialog([&] { frame->ProcessCommand(wxID_PREVIEW); });
    PumpEvents();
    std::vector<wxPreviewFrame*> previews = PreviewFrames();
    ASSERT_EQ(1u, previews.size());
    EXPECT_EQ(wxS("JEX results Preview"), previews[0]->GetTitle());
    wxPrintPreviewBase* preview = nullptr;
    for (wxWindow* child : previews[0]->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child)) preview = bar->GetPrintPreview();
    ASSERT_NE(nullptr, preview);
    EXPECT_TRUE(preview->IsOk());
    EXPECT_GE(preview->GetMaxPage(), 1);
    closePreviews();

    // The Word List page after a run.
    frame->frontPanel->notebook->SetSelection(kWordListPage);
    ExpectNoDialog([&] { frame->ProcessCommand(wxID_PREVIEW); });
    EXPECT_TRUE(PreviewFrames().empty());
    Click(frame->frontPanel->wordlistPanel->wordListButton);
    ExpectNoDialog([&] { frame->ProcessCommand(wxID_PREVIEW); });
    PumpEvents();
    EXPECT_EQ(1u, PreviewFrames().size());
    closePreviews();

    // The statistics pages are written into the scratch file for the occasion.
    frame->frontPanel->notebook->SetSelection(kStatisticsPage);
    ExpectNoDialog([&] { frame->ProcessCommand(wxID_PREVIEW); });
    PumpEvents();
    EXPECT_EQ(1u, PreviewFrames().size());
    EXPECT_EQ(0u, readFileBytes(WxToUtf8(wxGetApp().tempStatistics)).find("<html><head></head><body><pre>\n"));
    closePreviews();
}

// A concordance of more than a thousand pages: the number of its last page, typed into the
// preview's page box with the keys, turns to that page and stays whole in sight.
TEST_F(PrintResults, ThePreviewPageBoxHoldsTheLastPageNumber) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "a\n";
    OpenTextProject(dir, text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", kDefaultCodePage);
    RunKwic("a", kDefaultCodePage);
    ExpectNoDialog([&] { Frame()->ProcessCommand(wxID_PREVIEW); });
    PumpEvents();
    std::vector<wxPreviewFrame*> previews = PreviewFrames();
    ASSERT_EQ(1u, previews.size());
    wxPreviewControlBar* bar = previews[0]->GetControlBar();
    ASSERT_NE(nullptr, bar);
    wxPrintPreviewBase* preview = bar->GetPrintPreview();
    const int last = preview->GetMaxPage();
    ASSERT_GE(last, 1000);
    auto* box = dynamic_cast<wxTextCtrl*>(bar->FindWindow(wxID_PREVIEW_GOTO));
    ASSERT_NE(nullptr, box);

    wxUIActionSimulator sim;
    ASSERT_TRUE(FocusOn(sim, box));
    box->SelectAll();
    sim.Text(std::to_string(last).c_str());
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return preview->GetCurrentPage() == last; }));
    EXPECT_EQ(wxString::Format(wxS("%d"), last), box->GetValue());
    const int needed = box->GetSizeFromTextSize(box->GetTextExtent(box->GetValue()).x).x;
    EXPECT_GE(box->GetSize().x, needed) << "the page number scrolls out of the box";
    closePreviews();
}
