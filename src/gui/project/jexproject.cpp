/*
 * Builds the dialog in which a project is put together or viewed, and turns its controls into a
 * committed project and a project file. Files move from the folder listing to the project's list,
 * and Values gathers the controls' state into one plain record for the core. After validation,
 * doOk commits that record to the main frame's session, runs the vocabulary pass if wanted, and
 * rolls back when memory runs out. SaveProject writes the frame's current project rather than the
 * controls, so a commit has to come first. The font encoding decides the code page in which typed
 * text is converted, and running_ keeps OK, Save and Cancel from acting during a pass.
 */
#include "gui/project/jexproject.h"

#include <algorithm>
#include <new>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "core/alphabet/alphabet.h"
#include "core/base/codepage.h"
#include "core/base/host.h"
#include "core/base/paths.h"
#include "core/project/fileselection.h"
#include "core/project/project.h"
#include "core/project/projectfile.h"
#include "core/scanner/vocabulary.h"
#include "gui/alphabet/alphabeteditor.h"
#include "gui/alphabet/alphapanel.h"
#include "gui/alphabet/fontchoice.h"
#include "gui/alphabet/hinttext.h"
#include "gui/app/fonts.h"
#include "gui/app/guardedpass.h"
#include "gui/app/guihost.h"
#include "gui/app/ids.h"
#include "gui/app/keyboard.h"
#include "gui/app/myapp.h"
#include "gui/app/myframe.h"
#include "gui/app/toplevel.h"
#include "gui/app/unheldtext.h"
#include "gui/app/wxconv.h"
#include "gui/concordance/concordancepanel.h"
#include "gui/app/frontpanel.h"
#include "gui/project/letterdialog.h"
#include "gui/project/listboxrows.h"

namespace {

// The index is not checked here, so callers must pass one that the description table holds.
wxString describe(int codePage) { return Utf8ToWx(encodingDescription[codePage]); }

// GTK draws a static box's frame inside the room the toolkit gives its contents: they keep clear
// of it by this much.
constexpr int kBoxPad = 4;

// Proportion 1 with wxEXPAND lets the content fill the box. The border lies on all four sides, so
// a box is 8 pixels wider and higher than its content needs.
void addToBox(wxStaticBoxSizer* box, wxSizer* content) { box->Add(content, 1, wxEXPAND | wxALL, kBoxPad); }

}  // namespace

// ---- DirList ----

wxBEGIN_EVENT_TABLE(DirList, wxGenericDirCtrl)
    EVT_TREE_SEL_CHANGED(wxID_ANY, DirList::OnDirlist1)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, DirList::OnDirlist1)
wxEND_EVENT_TABLE()

DirList::DirList(wxWindow* parent, int id, const wxString& dir)
    : wxGenericDirCtrl(parent, id, dir, wxDefaultPosition, wxDefaultSize,
                       wxDIRCTRL_DIR_ONLY | wxSUNKEN_BORDER) {}

// Without the Skip, a selection would end here and JexProject::OnDirlist would not hear of it: a
// click in the tree would then leave the folder field and the file list as they were.
void DirList::OnDirlist1(wxTreeEvent& event) {
    // The tree's own handling runs, then the event goes on to the dialog.
    event.Skip();
}

// ---- JexProject ----

wxBEGIN_EVENT_TABLE(JexProject, wxDialog)
    EVT_BUTTON(ID_PROJECT_SAVE, JexProject::OnSave)
    EVT_BUTTON(ID_PROJECT_SAVE2, JexProject::OnSave2)
    EVT_BUTTON(ID_DLG_OK, JexProject::OnOk)
    EVT_BUTTON(ID_DLG_CANCEL, JexProject::OnCancel)
    EVT_CHECKBOX(ID_PROJECT_BUILDVOCAB, JexProject::OnBuildVocab)
    EVT_BUTTON(ID_PROJECT_ALL, JexProject::OnAll)
    EVT_BUTTON(ID_PROJECT_EDIT_ALPHABET, JexProject::OnVEdit)
    EVT_BUTTON(ID_PROJECT_NONE, JexProject::OnNone)
    EVT_BUTTON(ID_PROJECT_ADD, JexProject::OnAdd)
    EVT_BUTTON(ID_PROJECT_BROWSE, JexProject::OnBrowse)
    EVT_BUTTON(ID_FONT, JexProject::OnFont)
    EVT_BUTTON(ID_PROJECT_LETTER, JexProject::OnLetter)
    EVT_LISTBOX_DCLICK(ID_PROJECT_FILES, JexProject::OnFilelist)
    EVT_LISTBOX_DCLICK(ID_PROJECT_DIRFILES, JexProject::OnList)
    EVT_COMBOBOX(ID_PROJECT_ALPHABET, JexProject::OnAlphabets)
    EVT_TREE_SEL_CHANGED(wxID_ANY, JexProject::OnDirlist)
    EVT_RADIOBUTTON(ID_PROJECT_COMMENT_NONE, JexProject::OnCommentClick)
    EVT_RADIOBUTTON(ID_PROJECT_COMMENT_ON, JexProject::OnCommentType1Click)
    EVT_RADIOBUTTON(ID_PROJECT_REF_NONE, JexProject::OnRefClick)
    EVT_RADIOBUTTON(ID_PROJECT_REF_TYPE1, JexProject::OnRefType1Click)
    EVT_TEXT(ID_PROJECT_DIRECTORY, JexProject::OnTextChange)
    EVT_TEXT_ENTER(ID_PROJECT_DIRECTORY, JexProject::OnDirectoryEnter)
wxEND_EVENT_TABLE()

JexProject::JexProject(wxWindow* parent, int id, const wxString& title, bool isNew)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(640, 480),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER),
      fontEncoding(static_cast<wxFontEncoding>(jex_default_encoding)),
      newProject(isNew) {
    // A parent that is no MyFrame falls back on the application's frame. That one can be null too,
    // which is why later methods test parentFrame before they use it.
    parentFrame = dynamic_cast<MyFrame*>(parent);
    if (!parentFrame) parentFrame = wxGetApp().frame;
    if (parentFrame) {
        parentFrame->selectRows = 1;
        parentFrame->stopRows = 1;
    }
    // The folder field and the tree both start from this one value, so they agree before the first
    // listing is made.
    const wxString cwd = wxGetCwd();
    const wxSize markerSize(40, -1);

    // The controls sit on this panel or in boxes on it. Their command events climb through these
    // parents to the dialog, whose event table handles them.
    auto* panel = new wxPanel(this, wxID_ANY);

    // Top band: the project's title and file, Save, Cancel and OK.
    auto* projectBox = new wxStaticBoxSizer(wxHORIZONTAL, panel, wxS("Project"));
    // Controls laid out by a static box sizer are made children of the box itself, here and in the
    // boxes below, as the toolkit expects.
    wxWindow* pb = projectBox->GetStaticBox();
    titleLabel = new wxStaticText(pb, wxID_ANY, wxS("Title:"));
    titleText = new wxTextCtrl(pb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(140, -1));
    projectPathText = new wxTextCtrl(pb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_READONLY);
    saveButton = new wxButton(pb, ID_PROJECT_SAVE, wxS("Save"));
    save2Button = new wxButton(pb, ID_PROJECT_SAVE2, wxS("Save2"));
    // A hidden window takes no room in its sizer, so the row looks as if the button were not
    // there.
    save2Button->Hide();
    auto* projectRow = new wxBoxSizer(wxHORIZONTAL);
    projectRow->Add(titleLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    projectRow->Add(titleText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    projectRow->Add(projectPathText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    projectRow->Add(saveButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    projectRow->Add(save2Button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    addToBox(projectBox, projectRow);
    cancelButton = new wxButton(panel, ID_DLG_CANCEL, wxS("Cancel"));
    // OK is no default button: Enter in a field or a list never commits a project the user is
    // still putting together (in a file list Enter does what a double-click does there).
    okButton = new wxButton(panel, ID_DLG_OK, wxS("OK"));
    // Escape presses Cancel (the button keeps its own id).
    SetEscapeId(ID_DLG_CANCEL);
    auto* topBand = new wxBoxSizer(wxHORIZONTAL);
    topBand->Add(projectBox, 1, wxEXPAND | wxALL, 3);
    topBand->Add(cancelButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    topBand->Add(okButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    // Middle band, left: the folder's text files and the project's files.
    auto* selectBox = new wxStaticBoxSizer(wxVERTICAL, panel, wxS("Select"));
    allButton = new wxButton(selectBox->GetStaticBox(), ID_PROJECT_ALL, wxS("All"));
    noneButton = new wxButton(selectBox->GetStaticBox(), ID_PROJECT_NONE, wxS("None"));
    auto* selectButtons = new wxBoxSizer(wxVERTICAL);
    selectButtons->Add(allButton, 0, wxBOTTOM, 4);
    selectButtons->Add(noneButton, 0);
    addToBox(selectBox, selectButtons);
    // The extended style allows several rows to be chosen at once, which OnAdd reads as a set and
    // OnAll depends on.
    dirFileList = new wxListBox(panel, ID_PROJECT_DIRFILES, wxDefaultPosition, wxSize(-1, 90), 0,
                                nullptr, wxLB_EXTENDED);
    auto* selectRow = new wxBoxSizer(wxHORIZONTAL);
    selectRow->Add(selectBox, 0, wxALIGN_TOP | wxRIGHT, 3);
    selectRow->Add(dirFileList, 1, wxEXPAND);
    addButton = new wxButton(panel, ID_PROJECT_ADD, wxS("Add selected files to the project"));
    const wxString filters[] = {wxS("*.ans;*.asc;*.txt")};
    filterChoice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, filters);
    filterChoice->SetSelection(0);
    auto* addRow = new wxBoxSizer(wxHORIZONTAL);
    addRow->Add(addButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    addRow->Add(filterChoice, 1, wxALIGN_CENTER_VERTICAL);
    auto* filesBox = new wxStaticBoxSizer(wxVERTICAL, panel, wxS("Files in the project"));
    // One row at a time is enough here, as OnFilelist removes just the row that was
    // double-clicked. Horizontal scrolling keeps long paths readable.
    fileList = new wxListBox(filesBox->GetStaticBox(), ID_PROJECT_FILES, wxDefaultPosition,
                             wxSize(-1, 80), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
    auto* filesColumn = new wxBoxSizer(wxVERTICAL);
    filesColumn->Add(fileList, 1, wxEXPAND);
    addToBox(filesBox, filesColumn);
    auto* leftHalf = new wxBoxSizer(wxVERTICAL);
    leftHalf->Add(selectRow, 1, wxEXPAND | wxBOTTOM, 3);
    leftHalf->Add(addRow, 0, wxEXPAND | wxBOTTOM, 3);
    leftHalf->Add(filesBox, 1, wxEXPAND);

    // Middle band, right: the folder, its tree, and the vocabulary choice with its progress.
    // Enter here goes to the folder's files: as the dialog's default button OK would commit a
    // project the user is still putting together.
    dirPathText = new wxTextCtrl(panel, ID_PROJECT_DIRECTORY, cwd, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);
    browseButton = new wxButton(panel, ID_PROJECT_BROWSE, wxS("Browse"));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(dirPathText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    pathRow->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL);
    dirTree = new DirList(panel, ID_PROJECT_DIRTREE, cwd);
    dirTree->SetMinSize(wxSize(-1, 120));
    auto* vocabBox = new wxStaticBoxSizer(wxVERTICAL, panel, wxS(" "));
    wxWindow* vb = vocabBox->GetStaticBox();
    buildVocabCheck = new wxCheckBox(vb, ID_PROJECT_BUILDVOCAB, wxS("Build Vocabulary"));
    // Setting the box from code raises no event, so OnBuildVocab does not run. The two radios
    // below start enabled, which already matches a ticked box.
    buildVocabCheck->SetValue(true);
    // wxRB_GROUP opens a new group, and the radio that follows without it joins. The same flag on
    // each "none" radio below keeps the comment and reference choices independent.
    mergeCapsRadio = new wxRadioButton(vb, wxID_ANY, wxS("Merge capital and small letters"),
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    separateCapsRadio = new wxRadioButton(vb, wxID_ANY, wxS("Separate by capitalization"));
    mergeCapsRadio->SetValue(true);
    // The text changes while a pass runs. With no auto-resize the label keeps the size the layout
    // gave it, and a text too long for it loses its middle instead of widening the dialog.
    progressText = new wxStaticText(vb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    progressGauge = new wxGauge(vb, wxID_ANY, 15000, wxDefaultPosition, wxSize(-1, 10), wxGA_HORIZONTAL);
    auto* vocabColumn = new wxBoxSizer(wxVERTICAL);
    // 20 / 4 gives 5, so the two radios stand 15 pixels further in than the check box they depend
    // on.
    vocabColumn->Add(buildVocabCheck, 0, wxLEFT, 20 / 4);
    vocabColumn->Add(mergeCapsRadio, 0, wxLEFT, 20);
    vocabColumn->Add(separateCapsRadio, 0, wxLEFT, 20);
    vocabColumn->Add(progressText, 0, wxEXPAND | wxTOP, 3);
    vocabColumn->Add(progressGauge, 0, wxEXPAND | wxTOP, 2);
    addToBox(vocabBox, vocabColumn);
    auto* rightHalf = new wxBoxSizer(wxVERTICAL);
    rightHalf->Add(pathRow, 0, wxEXPAND | wxBOTTOM, 3);
    rightHalf->Add(dirTree, 1, wxEXPAND | wxBOTTOM, 3);
    rightHalf->Add(vocabBox, 0, wxEXPAND);

    auto* middleBand = new wxBoxSizer(wxHORIZONTAL);
    middleBand->Add(leftHalf, 1, wxEXPAND | wxALL, 3);
    middleBand->Add(rightHalf, 1, wxEXPAND | wxALL, 3);

    // Bottom band: the scanning rules.
    auto* rulesBox = new wxStaticBoxSizer(wxVERTICAL, panel, wxS("Scanning rules"));
    wxWindow* rb = rulesBox->GetStaticBox();
    alphaPanel = new AlphaPanel(rb, wxID_ANY);
    editButton = new wxButton(rb, ID_PROJECT_EDIT_ALPHABET, wxS("Edit"));
    auto* alphabetRow = new wxBoxSizer(wxHORIZONTAL);
    alphabetRow->Add(alphaPanel, 1, wxEXPAND);
    alphabetRow->Add(editButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);

    commentsLabel = new wxStaticText(rb, wxID_ANY, wxS("Comments:"));
    commentNoneRadio = new wxRadioButton(rb, ID_PROJECT_COMMENT_NONE, wxS("none"), wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    // This radio has no label of its own: the two marker fields placed beside it show what it
    // switches on.
    commentOnRadio = new wxRadioButton(rb, ID_PROJECT_COMMENT_ON, wxEmptyString);
    commentBeginText = new wxTextCtrl(rb, wxID_ANY, wxS("(("), wxDefaultPosition, markerSize);
    commentEndText = new wxTextCtrl(rb, wxID_ANY, wxS("))"), wxDefaultPosition, markerSize);
    referencesLabel = new wxStaticText(rb, wxID_ANY, wxS("References:"));
    refNoneRadio = new wxRadioButton(rb, ID_PROJECT_REF_NONE, wxS("none"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    refType1Radio = new wxRadioButton(rb, ID_PROJECT_REF_TYPE1, wxS("type1"));
    auto* refBox = new wxStaticBoxSizer(wxHORIZONTAL, rb, wxEmptyString);
    wxWindow* refParent = refBox->GetStaticBox();
    refBeginText = new wxTextCtrl(refParent, wxID_ANY, wxS("<"), wxDefaultPosition, markerSize);
    letterButton = new wxButton(refParent, ID_PROJECT_LETTER, wxS("Letter"));
    refTextLabel = new wxStaticText(refParent, wxID_ANY, wxS("text"));
    refEndText = new wxTextCtrl(refParent, wxID_ANY, wxS(">"), wxDefaultPosition, markerSize);
    auto* refRow = new wxBoxSizer(wxHORIZONTAL);
    refRow->Add(refBeginText, 0, wxALIGN_CENTER_VERTICAL);
    refRow->Add(letterButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    refRow->Add(refTextLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    refRow->Add(refEndText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    addToBox(refBox, refRow);
    commentNoneRadio->SetValue(true);
    refNoneRadio->SetValue(true);
    // These start disabled to match the two "none" radios set just above. SetValue on a radio
    // raises no event, so the click handlers that would do this have not run.
    for (wxWindow* w : std::initializer_list<wxWindow*>{commentBeginText, commentEndText, refBeginText,
                                                        letterButton, refTextLabel, refEndText})
        w->Disable();

    auto* commentOnRow = new wxBoxSizer(wxHORIZONTAL);
    commentOnRow->Add(commentOnRadio, 0, wxALIGN_CENTER_VERTICAL);
    commentOnRow->Add(commentBeginText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    commentOnRow->Add(commentEndText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    auto* refOnRow = new wxBoxSizer(wxHORIZONTAL);
    refOnRow->Add(refType1Radio, 0, wxALIGN_CENTER_VERTICAL);
    refOnRow->Add(refBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    // Two rows of three columns, filled row by row. The six Add calls must therefore stay in this
    // order: label, "none", then the choice with its fields, first for comments and then for
    // references.
    auto* ruleGrid = new wxFlexGridSizer(2, 3, 2, 6);
    ruleGrid->Add(commentsLabel, 0, wxALIGN_CENTER_VERTICAL);
    ruleGrid->Add(commentNoneRadio, 0, wxALIGN_CENTER_VERTICAL);
    ruleGrid->Add(commentOnRow, 0, wxALIGN_CENTER_VERTICAL);
    ruleGrid->Add(referencesLabel, 0, wxALIGN_CENTER_VERTICAL);
    ruleGrid->Add(refNoneRadio, 0, wxALIGN_CENTER_VERTICAL);
    ruleGrid->Add(refOnRow, 0, wxALIGN_CENTER_VERTICAL);

    eolLabel = new wxStaticText(rb, wxID_ANY, wxS("End of line:"));
    eolText = new wxTextCtrl(rb, wxID_ANY, wxS("/"), wxDefaultPosition, markerSize);
    joinLabel = new wxStaticText(rb, wxID_ANY, wxS(" Join:"));
    joinText = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, markerSize);
    endHyphenLabel = new wxStaticText(rb, wxID_ANY, wxS(" End Hyphen:"));
    endHyphenText = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, markerSize);
    auto* markerRow = new wxBoxSizer(wxHORIZONTAL);
    // The order in this list is the order on screen, each label directly before its field.
    for (wxWindow* w : std::initializer_list<wxWindow*>{eolLabel, eolText, joinLabel, joinText,
                                                        endHyphenLabel, endHyphenText})
        markerRow->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    auto* rulesLeft = new wxBoxSizer(wxVERTICAL);
    rulesLeft->Add(ruleGrid, 0, wxBOTTOM, 3);
    rulesLeft->Add(markerRow, 0);

    alphabetCombo = new wxComboBox(rb, ID_PROJECT_ALPHABET, wxEmptyString, wxDefaultPosition,
                                   wxSize(120, -1), 0, nullptr, wxCB_READONLY);
    // The width never falls below 120 but follows the control when it needs more: a best width of
    // 95 gives 120, and one of 180 gives 180.
    alphabetCombo->SetMinSize(wxSize(std::max(120, alphabetCombo->GetBestSize().x), -1));
    OneTabStop(alphabetCombo);
    TabLeavesGrid(alphaPanel->rowGrid);
    hintLabel = new HintLabel(rb);
    fontNameText = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(140, -1),
                                  wxTE_READONLY);
    fontButton = new wxButton(rb, ID_FONT, wxS("Font"));
    encodingText = new wxTextCtrl(rb, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_READONLY);
    auto* comboRow = new wxBoxSizer(wxHORIZONTAL);
    comboRow->Add(new wxStaticText(rb, wxID_ANY, wxS("Alphabet:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    comboRow->Add(alphabetCombo, 0, wxALIGN_CENTER_VERTICAL);
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->Add(fontNameText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    fontRow->Add(fontButton, 0, wxALIGN_CENTER_VERTICAL);
    auto* rulesRight = new wxBoxSizer(wxVERTICAL);
    rulesRight->Add(comboRow, 0, wxALIGN_RIGHT | wxBOTTOM, 2);
    rulesRight->Add(hintLabel, 0, wxEXPAND | wxBOTTOM, 2);
    rulesRight->Add(fontRow, 0, wxEXPAND | wxBOTTOM, 2);
    rulesRight->Add(encodingText, 0, wxEXPAND);
    auto* rulesRow = new wxBoxSizer(wxHORIZONTAL);
    rulesRow->Add(rulesLeft, 0, wxALIGN_TOP | wxRIGHT, 8);
    rulesRow->Add(rulesRight, 1, wxALIGN_TOP);
    auto* rulesColumn = new wxBoxSizer(wxVERTICAL);
    rulesColumn->Add(alphabetRow, 0, wxEXPAND | wxBOTTOM, 4);
    rulesColumn->Add(rulesRow, 0, wxEXPAND);
    addToBox(rulesBox, rulesColumn);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(topBand, 0, wxEXPAND);
    // Only the middle band has a proportion, so extra height from enlarging the dialog goes to the
    // file lists and the tree, while the other two bands keep theirs.
    column->Add(middleBand, 1, wxEXPAND);
    column->Add(rulesBox, 0, wxEXPAND | wxALL, 3);
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(column, 1, wxEXPAND | wxALL, 4);
    panel->SetSizer(margin);

    // The listing of the working directory; SetDefault then moves to the Documents folder.
    TextChange();

    // This writes to controls of every band, so it can run only once they have all been made.
    SetDefault();
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(panel, 1, wxEXPAND);
    SetSizer(whole);
    // GTK's controls need more room than the 640 x 480 the dialog was drawn for.
    const wxSize best = GetBestSize();
    // The best size is known only after the sizers are in place. With a best size of 700 x 450 the
    // dialog opens at 700 x 480 and can be shrunk to 700 x 450.
    SetMinSize(best);
    SetSize(wxSize(std::max(640, best.x), std::max(480, best.y)));
    Layout();
}

// Worked out from fontEncoding at each call, so there is no second field to keep in step. Once
// fontEncoding changes, the next reading of a text field converts in the new page.
int JexProject::codePageIndex() const { return codePageOfEncoding(fontEncoding); }

// Most fields are set with ChangeValue, which raises no text event. The folder field alone uses
// SetValue, because its event is what moves the tree and lists the new folder.
void JexProject::SetDefault() {
    refEndText->ChangeValue(wxS(">"));
    refBeginText->ChangeValue(wxS("<"));
    hintLabel->SetLabel(wxS(" "));
    eolText->ChangeValue(wxS("/"));
    // A viewed project keeps the letters it already has; SetUp takes them from the project.
    if (newProject) letters = ReferenceLetters{};

    const wxString documents = wxGetHomeDir() + wxS("/Documents");
    // Without such a folder, the field, the tree and the listing stay on the working directory.
    if (dirExists(WxToUtf8(documents))) dirPathText->SetValue(documents);

    fontEncoding = static_cast<wxFontEncoding>(jex_default_encoding);
    // This must follow the line above, since codePageIndex reads the encoding just set.
    charset = charsetForCodePage(codePageIndex());

    const wxString face = Utf8ToWx(jex_default_facename);
    if (parentFrame) {
        // The font is tested before the frame's own are replaced, so a face that gives no usable
        // font leaves the frame with those it had.
        wxFont* font = FixedFaceFont(face, fontEncoding);
        if (font && font->IsOk()) {
            parentFrame->chosenFont = font;
            parentFrame->fixedFont = font;
            parentFrame->panelFont = FixedFaceFont(face, fontEncoding, 10);
        }
    }
    fontNameText->ChangeValue(face);
    encodingText->ChangeValue(describe(codePageIndex()));
    fixedWidth = true;
    titleText->ChangeValue(wxS("Project1"));
    projectPathText->ChangeValue(Utf8ToWx(defaultProjectPath(WxToUtf8(wxGetCwd()))));
}

// Fills the controls from an existing project. Text is converted with the project's own code page
// rather than codePageIndex, because fontEncoding still holds the earlier value until further
// down.
void JexProject::SetUp(const project& p) {
    const int cp = p.codePageIndex();
    titleText->ChangeValue(ToWx(p.title, cp));
    fontNameText->ChangeValue(FaceNameToWx(p.name, cp));
    AppendPathRows(fileList, p.filelist);
    buildVocabCheck->SetValue(p.buildvocabcheck);
    mergeCapsRadio->SetValue(p.capitaloption);
    separateCapsRadio->SetValue(!p.capitaloption);
    // Alphabet names are converted in kDefaultCodePage whatever the project's page is, and Values
    // reads them back the same way. Row 0 is this project's alphabet only if the combo was empty
    // before, so SetUp belongs on a dialog whose combo PresetAlphabet has not filled.
    alphabetCombo->Append(ToWx(p.alphabet, kDefaultCodePage));
    alphabetCombo->SetSelection(0);
    fontEncoding = static_cast<wxFontEncoding>(p.encoding);
    const wxString face = FaceNameToWx(p.name, cp);
    wxFont* font = FixedFaceFont(face, fontEncoding);
    alphaPanel->SetValues(p.capital, p.smaller, p.codings);
    // With no font for the face, the toolkit's normal font stands in, so the alphabet panel still
    // has one to draw with.
    alphaPanel->setfont(face, font ? *font : *wxNORMAL_FONT, fontEncoding);
    encodingText->ChangeValue(describe(cp));
    charset = p.charset;
    hintLabel->SetLabel(HintToWx(p.hint, cp));
    // Both radios of the pair follow the one flag, so exactly one of them is on.
    commentOnRadio->SetValue(p.commentoption);
    commentNoneRadio->SetValue(!p.commentoption);
    commentBeginText->ChangeValue(ToWx(p.begincomment, cp));
    commentEndText->ChangeValue(ToWx(p.endcomment, cp));
    refType1Radio->SetValue(p.referoption);
    refNoneRadio->SetValue(!p.referoption);
    refBeginText->ChangeValue(ToWx(p.begin, cp));
    refEndText->ChangeValue(ToWx(p.end, cp));
    eolText->ChangeValue(ToWx(p.eol, cp));
    joinText->ChangeValue(ToWx(p.join, cp));
    endHyphenText->ChangeValue(ToWx(p.endhyphen, cp));
    // The letters have no field of their own on this page, so they are kept here beside the
    // controls.
    letters = referenceLettersOf(p);
}

// Reads the controls without checking them, so ValidateProject has to run first. Conversions
// differ: the font name becomes UTF-8, files go through the path conversion, the alphabet name
// uses kDefaultCodePage, and the typed markers use the dialog's code page. The reference letters
// are not part of the record; doOk adds them.
ProjectDialogValues JexProject::Values() const {
    const int cp = codePageIndex();
    ProjectDialogValues v;
    v.title = FromWx(titleText->GetValue(), cp);
    // The rows are taken from top to bottom, so the record lists the files in the order shown.
    for (unsigned i = 0; i < fileList->GetCount(); ++i) v.files.push_back(PathFromWx(fileList->GetString(i)));
    v.fontName = WxToUtf8(fontNameText->GetValue());
    v.encoding = static_cast<int>(fontEncoding);
    v.buildVocabulary = buildVocabCheck->GetValue();
    v.mergeCaps = mergeCapsRadio->GetValue();
    v.alphabet = FromWx(alphabetCombo->GetValue(), kDefaultCodePage);
    // The three alphabet strings are taken as the panel holds them, with no conversion here.
    v.capital = alphaPanel->capital;
    v.smaller = alphaPanel->smaller;
    v.codings = alphaPanel->codings;
    v.hintLabel = HintFromWx(hintLabel->GetLabel(), cp);
    // The markers are read whether or not their radio is on, so the record carries both the switch
    // and the texts behind it.
    v.referencesOn = refType1Radio->GetValue();
    v.refBegin = FromWx(refBeginText->GetValue(), cp);
    v.refEnd = FromWx(refEndText->GetValue(), cp);
    v.commentsOn = commentOnRadio->GetValue();
    v.commentBegin = FromWx(commentBeginText->GetValue(), cp);
    v.commentEnd = FromWx(commentEndText->GetValue(), cp);
    v.eol = FromWx(eolText->GetValue(), cp);
    v.join = FromWx(joinText->GetValue(), cp);
    v.endHyphen = FromWx(endHyphenText->GetValue(), cp);
    return v;
}

// Stops at the first check that fails: title, files, typed fields, then the alphabet. The user
// thus gets one complaint at a time, and a false result tells the caller to go no further.
bool JexProject::ValidateProject() {
    ProjectDialogValues v;
    v.title = FromWx(titleText->GetValue(), codePageIndex());
    if (v.title.empty()) {
        wxMessageBox(wxS("Please supply a title for this project"), wxS("Message"), wxOK | wxCENTRE);
        return false;
    }
    if (fileList->IsEmpty()) {
        wxMessageBox(wxS("No files in the project"), wxS("Message"), wxOK | wxCENTRE);
        return false;
    }
    // A character the project's code page cannot hold would be stored as "?".
    const std::pair<const char*, wxTextCtrl*> typed[] = {
        {"The title", titleText},
        {"The reference start", refBeginText},
        {"The reference end", refEndText},
        {"The comment start", commentBeginText},
        {"The comment end", commentEndText},
        {"The end-of-line marker", eolText},
        {"The join marker", joinText},
        {"The end hyphen", endHyphenText},
    };
    // RefuseUnheldText is asked about the control's Unicode text, before conversion could lose a
    // character. The first field refused gets the focus, and the fields after it are not looked
    // at.
    for (const auto& [what, control] : typed) {
        if (RefuseUnheldText(what, control->GetValue(), codePageIndex())) {
            control->SetFocus();
            return false;
        }
    }
    // The alphabet is checked last, once everything else has passed, and its answer decides the
    // result.
    return alphaPanel->ValidateAlphabet();
}

// Switches the editing controls together. Cancel is not among them, so the dialog can still be
// left when the others are off.
void JexProject::jexEnable(bool enable) {
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             titleText, fontButton, joinText, endHyphenText, eolText, fileList, addButton, buildVocabCheck,
             noneButton, mergeCapsRadio, refNoneRadio, commentOnRadio, allButton, separateCapsRadio,
             commentNoneRadio, refType1Radio, saveButton, save2Button, okButton, dirFileList})
        w->Enable(enable);
    editButton->Enable(enable);
    // With references on, the Letter button is enabled whichever way the method was called.
    if (refType1Radio->GetValue()) letterButton->Enable();
    // The Tab order depends on which controls are enabled, so it is rebuilt after they have all
    // been set.
    RebuildTabChains(this);
}

// Fills the combo from the catalogue in the catalogue's own order, so that row i is scheme i.
// OnAlphabets relies on that match when it uses the selected row as an index.
void JexProject::PresetAlphabet() {
    alphabetCombo->Clear();
    const AlphabetCatalogue* catalogue = parentFrame ? &parentFrame->session.catalogue : nullptr;
    // Without a frame there is no catalogue and i stays -1. The tests for i >= 0 below therefore
    // also protect the uses of the catalogue pointer.
    int i = -1;
    if (catalogue) {
        for (const std::string& name : catalogue->schemeAlphabet) alphabetCombo->Append(ToWx(name, kDefaultCodePage));
        i = catalogue->presetIndex();
    }
    if (i >= 0) {
        alphabetCombo->SetSelection(i);
        alphaPanel->SetValues(catalogue->schemeCapital[i], catalogue->schemeSmaller[i], catalogue->schemeCodings[i]);
    }
    // The default encoding goes in first and the hint is applied last. The other way round, this
    // reset would undo the code page that the hint had selected.
    const auto encoding = static_cast<wxFontEncoding>(jex_default_encoding);
    wxFont* chosen = parentFrame ? parentFrame->chosenFont : nullptr;
    // The font already chosen in the main window is preferred; the default face is asked for only
    // if there is none or it is not usable.
    if (!chosen || !chosen->IsOk()) chosen = FixedFaceFont(Utf8ToWx(jex_default_facename), encoding);
    alphaPanel->setfont(chosen->GetFaceName(), *chosen, encoding);
    fontEncoding = encoding;
    hintLabel->SetLabel(wxS(" "));
    if (i >= 0) useHintedCodePage(catalogue->schemeHint[i]);
}

void JexProject::useHintedCodePage(const std::string& hint) {
    // A hint that names its alphabet's code page selects that page: the alphabet is then shown,
    // stored and searched in it. Any other hint changes nothing.
    const int page = hintCodePage(hint);
    // A page below 0 means that the hint names none. Otherwise it is the index of the matching
    // encoding in arrayenc.
    if (page >= 0) {
        const auto encoding = static_cast<wxFontEncoding>(arrayenc[static_cast<size_t>(page)]);
        const wxString face = fontNameText->GetValue();
        wxFont* font = FixedFaceFont(face, encoding);
        // Encoding, charset, description and panel font change together or not at all: a face that
        // cannot be had in the new encoding leaves all four as they were.
        if (font && font->IsOk()) {
            fontEncoding = encoding;
            charset = charsetForCodePage(page);
            encodingText->ChangeValue(describe(page));
            alphaPanel->setfont(face, *font, fontEncoding);
        }
    }
    // This stays last because codePageIndex now gives the page just selected, so the hint is
    // converted in the page it names.
    hintLabel->SetLabel(HintToWx(hint, codePageIndex()) + wxS(" "));
}

// Opens the alphabet editor as a window beside this dialog, not as a modal one, and fills it from
// the alphabet panel. Because the call returns while the editor is open, the button can be pressed
// again, which the loop below deals with.
void JexProject::DoOnVEdit() {
    // One editor at a time: a second would write back over the first's alphabet. Edit brings the
    // open one to the front.
    for (wxWindow* child : GetChildren())
        if (auto* open = dynamic_cast<AlphabetEditorV*>(child); open && !open->IsBeingDeleted()) {
            ShowActivated(open);
            return;
        }
    // These are copies, taken before the editor is set up and given to it near the end by Loadcsc.
    const std::string capital = alphaPanel->capital, smaller = alphaPanel->smaller, codings = alphaPanel->codings;
    // The dialog takes over the encoding in which the panel shows its alphabet, so the editor's
    // font and later conversions use the same one.
    fontEncoding = alphaPanel->alphabetEncoding;
    auto* editor = new AlphabetEditorV(this, wxS("Alphabet Editor"), wxDefaultPosition, wxSize(278, 350));
    // The model is marked not ready while the font, the based-on choice and the row numbers are
    // put in, and ready again before the alphabet itself is loaded.
    editor->model.ready = false;
    wxFont* font = FixedFaceFont(alphaPanel->facename, fontEncoding);
    editor->aeSetffont(font && font->IsOk() ? *font : alphaPanel->alphabetFont, fontEncoding);
    editor->mainPanel->Layout();
    editor->fixedWidth = fixedWidth;
    // The names are copied in the same order, so the selected index means the same alphabet in
    // both combos.
    for (unsigned i = 0; i < alphabetCombo->GetCount(); ++i) editor->basedOnCombo->Append(alphabetCombo->GetString(i));
    const int selection = alphabetCombo->GetSelection();
    // With nothing selected the index is -1: the editor's combo is left without a selection, and
    // DoOnBasedOn still receives the -1.
    if (selection >= 0) editor->basedOnCombo->SetSelection(selection);
    editor->encodingText->ChangeValue(encodingText->GetValue());
    editor->DoOnBasedOn(selection);
    // The count passed is the length of the capital string in bytes, for instance 26 for a string
    // of just A to Z.
    editor->model.numberRows(capital.size());
    editor->model.ready = true;
    editor->SetSize(wxSize(698, 449));
    editor->FitToContents();
    editor->CentreOnParent(wxBOTH);
    editor->Layout();
    editor->Raise();
    editor->Loadcsc(capital, smaller, codings);
    for (wxTextCtrl* box : {static_cast<wxTextCtrl*>(editor->codesText), static_cast<wxTextCtrl*>(editor->smallText),
                            static_cast<wxTextCtrl*>(editor->capitalText)})
        box->SetInsertionPointEnd();
    // The window is shown only when it is filled and laid out, and the focus is set after that so
    // that typing starts in the capital letters.
    ShowActivated(editor);
    editor->capitalText->SetFocus();
}

void JexProject::OnVEdit(wxCommandEvent&) { DoOnVEdit(); }

// Only the two fields are switched; their text stays. No rebuild of the Tab order follows, unlike
// in setRefControls, since these fields have no box of their own.
void JexProject::setCommentControls(bool on) {
    commentBeginText->Enable(on);
    commentEndText->Enable(on);
}

void JexProject::setRefControls(bool on) {
    for (wxWindow* w : std::initializer_list<wxWindow*>{refBeginText, letterButton, refTextLabel, refEndText})
        w->Enable(on);
    // Their box was left out of Tab's way while they were disabled.
    if (on) RebuildTabChains(this);
}

// A radio reports only the click that chooses it, so each handler sets one fixed state and each
// group needs two.
void JexProject::OnCommentClick(wxCommandEvent&) { setCommentControls(false); }
void JexProject::OnCommentType1Click(wxCommandEvent&) { setCommentControls(true); }
void JexProject::OnRefClick(wxCommandEvent&) { setRefControls(false); }
void JexProject::OnRefType1Click(wxCommandEvent&) { setRefControls(true); }

// The choice about capitals matters only when a vocabulary is built. Disabling the radios keeps
// their setting, and Values still reports it.
void JexProject::OnBuildVocab(wxCommandEvent&) {
    const bool on = buildVocabCheck->GetValue();
    mergeCapsRadio->Enable(on);
    separateCapsRadio->Enable(on);
}

void JexProject::OnAlphabets(wxCommandEvent& event) {
    // A viewed project keeps showing its own alphabet: its combo holds that name alone.
    if (!newProject || !parentFrame) return;
    const AlphabetCatalogue& catalogue = parentFrame->session.catalogue;
    const int i = event.GetSelection();
    // The event can carry -1 for no selection, and the three scheme lists are indexed without a
    // check of their own, so the range is tested here.
    if (i < 0 || static_cast<size_t>(i) >= catalogue.size()) return;
    alphaPanel->SetValues(catalogue.schemeCapital[i], catalogue.schemeSmaller[i], catalogue.schemeCodings[i]);
    // Called after the new alphabet is in the panel, so that a code page named by the hint is
    // applied to that alphabet.
    useHintedCodePage(catalogue.schemeHint[i]);
}

// Lets the user choose face and code page together. Texts already typed are not altered by a new
// page: the fields hold Unicode, and conversion happens only when they are read.
void JexProject::OnFont(wxCommandEvent&) {
    FontChoice chooser(this, wxID_ANY, wxS("Font Choice"));
    chooser.DefaultEncodings();
    chooser.FillFontFacenames(fixedWidth);
    chooser.Preset(fontNameText->GetValue(), codePageIndex());
    // Nothing in this dialog or the frame has been changed so far, so leaving the chooser without
    // OK needs no undoing.
    if (chooser.ShowModal() != wxID_OK) return;
    fixedWidth = chooser.fixedWidthCheck->GetValue();
    const wxString face = chooser.facenameText->GetValue();
    const int page = chooser.codePage;
    fontEncoding = static_cast<wxFontEncoding>(arrayenc[page]);
    wxFont* font = FixedFaceFont(face, fontEncoding);
    if (!font || !font->IsOk()) return;
    if (parentFrame) parentFrame->chosenFont = font;
    fontNameText->ChangeValue(face);
    // Charset, description and panel font follow the page that gave the encoding, so the alphabet
    // is shown in the page it will be stored in.
    charset = charsetForCodePage(page);
    encodingText->ChangeValue(describe(page));
    alphaPanel->setfont(face, *font, fontEncoding);
}

// ---- file selection ----

void JexProject::TextChange() {
    // Text events can arrive while the controls are still being made, so both are tested first.
    if (!dirPathText || !dirFileList) return;
    const std::string dir = withTrailingSlash(WxToUtf8(dirPathText->GetValue()));
    // A path that is no folder leaves the last listing in place. Someone typing /data/texts passes
    // through /data/tex, and the list does not go blank on the way unless that is a folder too.
    if (!dirExists(dir)) return;
    std::vector<std::string> names;
    const bool readable = listTextFiles(dir, names);
    dirFileList->Clear();
    // listedDir_ names the folder the rows came from, which can differ from the field while a path
    // is half typed. OnAdd and OnList join names to this folder, so it must change together with
    // the list. An unreadable folder is recorded too, with an empty list.
    listedDir_ = dir;
    if (!readable) {
        wxLogError(wxS("Can not enumerate files '%s'"), Utf8ToWx(dir + "*.*"));
        return;
    }
    // The rows are gathered first and handed over in one call, which spares the list box an update
    // for each name.
    wxArrayString items;
    for (const std::string& name : names) items.Add(PathToWx(name));
    dirFileList->Append(items);
}

// Keeps the tree and the listing in step with the folder field while the user types. The two tests
// come first because the field is made before the tree.
void JexProject::OnTextChange(wxCommandEvent&) {
    if (!dirPathText || !dirTree) return;
    const wxString text = dirPathText->GetValue();
    // ChangeValue below moves the caret, so its place is kept and put back; otherwise typing in
    // the middle of a path would jump.
    const long pos = dirPathText->GetInsertionPoint();
    if (!dirExists(WxToUtf8(text))) return;
    {
        // The tree follows the typed folder; its selection events must not list another one.
        followingText_ = true;
        dirTree->SetDefaultPath(text);
        // A folder made after the tree was filled is not in it yet.
        if (!dirTree->ExpandPath(text)) {
            dirTree->ReCreateTree();
            dirTree->ExpandPath(text);
        }
        // Cleared before the listing, so that the user's next click in the tree counts again.
        followingText_ = false;
    }
    // ChangeValue raises no text event. SetValue would call this handler again from inside itself.
    dirPathText->ChangeValue(text);
    dirPathText->SetInsertionPoint(pos);
    TextChange();
}

void JexProject::OnDirectoryEnter(wxCommandEvent&) {
    // Typing has already listed the folder; a path that names none keeps the field.
    if (dirPathText && dirFileList && dirExists(WxToUtf8(dirPathText->GetValue()))) dirFileList->SetFocus();
}

// Takes a folder chosen in the tree over into the field and the listing. The Skip comes first so
// that the early returns also let the event go on.
void JexProject::OnDirlist(wxTreeEvent& event) {
    event.Skip();
    if (!dirTree || !dirPathText || !event.GetItem().IsOk() || followingText_) return;
    const wxString path = dirTree->GetPath(event.GetItem());
    if (path.empty()) return;
    // With no text event raised, OnTextChange does not run and the tree is not moved in the middle
    // of its own selection. The listing therefore has to be asked for here.
    dirPathText->ChangeValue(path);
    TextChange();
}

void JexProject::OnBrowse(wxCommandEvent&) {
    wxDirDialog chooser(this, wxS("Choose a directory"), dirPathText->GetValue(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    // Unlike a choice in the tree, this one comes from outside it: SetValue raises the text event,
    // through which OnTextChange moves the tree to the chosen folder.
    dirPathText->SetValue(chooser.GetPath());
    TextChange();
}

// Adds the selected names from the listing. The rows already in the project are gathered first and
// passed along, and only what addProjectFiles returns is appended. An empty listedDir_ means no
// folder has been listed yet.
void JexProject::OnAdd(wxCommandEvent&) {
    if (listedDir_.empty()) return;
    std::vector<std::string> files;
    for (unsigned i = 0; i < fileList->GetCount(); ++i) files.push_back(PathFromWx(fileList->GetString(i)));
    wxArrayInt selected;
    dirFileList->GetSelections(selected);
    std::vector<std::string> names;
    names.reserve(selected.size());
    // Rows were made with PathToWx and go back through PathFromWx, so the name matches the one the
    // folder gave.
    for (int i : selected) names.push_back(PathFromWx(dirFileList->GetString(static_cast<unsigned>(i))));
    AppendPathRows(fileList, addProjectFiles(files, listedDir_, names));
}

// A double-click adds the one row it hits, whatever else is selected, and like OnAdd it takes the
// folder from listedDir_.
void JexProject::OnList(wxCommandEvent& event) {
    const int i = event.GetSelection();
    if (listedDir_.empty() || i < 0 || static_cast<unsigned>(i) >= dirFileList->GetCount()) return;
    std::vector<std::string> files;
    for (unsigned k = 0; k < fileList->GetCount(); ++k) files.push_back(PathFromWx(fileList->GetString(k)));
    // On success the new path is the last element of files, so that one row is appended. Otherwise
    // the project's list is left alone.
    if (addProjectFile(files, listedDir_, PathFromWx(dirFileList->GetString(i))))
        fileList->Append(PathToWx(files.back()));
}

// A double-click takes the row out of the project's list; the file on disk is not touched.
void JexProject::OnFilelist(wxCommandEvent& event) {
    const int i = event.GetSelection();
    if (i >= 0 && static_cast<unsigned>(i) < fileList->GetCount()) fileList->Delete(i);
}

void JexProject::OnAll(wxCommandEvent&) {
    SelectAllRows(dirFileList);
}

void JexProject::OnNone(wxCommandEvent&) { dirFileList->DeselectAll(); }

// ---- letters ----

void JexProject::OnLetter(wxCommandEvent&) {
    LetterDialog dialog(this, newProject);
    dialog.ShowModal();
}

// ---- commit and save ----

void JexProject::finish(int code) {
    // EndModal is allowed only while the dialog runs modally. Otherwise just the return code is
    // stored, and the window is not closed here.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

// Suggests the folder and name of the path now shown, and returns an empty string when the user
// cancels, which callers must test. The chooser itself asks before an existing file is replaced,
// and it makes the chosen folder the working directory, where a later dialog will start.
wxString JexProject::askProjectPath() {
    const std::string current = WxToUtf8(projectPathText->GetValue());
    wxFileDialog chooser(this, wxS("Choose a file"), Utf8ToWx(folderPart(current)),
                         Utf8ToWx(fileNamePart(current)), wxS("Jex projects (*.jex)|*.jex"),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (chooser.ShowModal() != wxID_OK) return wxEmptyString;
    return chooser.GetPath();
}

// Runs the core's vocabulary pass on the project that BeginCommit has just made current. False
// covers both a missing frame and a pass that did not complete; doOk reads it as no pass having
// run, not as a failed commit.
bool JexProject::GetVocabulary() {
    if (!parentFrame) return false;
    VocabularyPassResult result;
    {
        // While the pass yields, nothing may end the dialog or start another commit; however
        // the pass ends (an exception included), the dialog is given back.
        GuardedPass pass(
            PassSetup(nullptr, codePageIndex())
                .progressIn(progressText, progressGauge)
                .inDialog(this, {okButton, saveButton, save2Button, cancelButton, fontButton, letterButton})
                .marks(&running_));
        // The leading colons pick the core's function; without them the name would mean this
        // method, which takes no arguments. The guard ends with this block, so the results are
        // shown after the controls are given back.
        result = ::GetVocabulary(parentFrame->session, parentFrame->openDir, pass.host());
    }
    // A pass that stopped early leaves the main window's fields as they were.
    if (result.outcome != RunOutcome::Completed) return false;
    const int projectCp = parentFrame->currentProject.codePageIndex();
    parentFrame->keyWordsField->SetValue(ToWx(result.keywordSummary, projectCp));
    // ChangeValue raises no text event, so the field's own OnText does not run on the format the
    // pass reports.
    parentFrame->frontPanel->concordancePanel->referenceFormat->ChangeValue(ToWx(result.referenceFormat, projectCp));
    return true;
}

// Makes the dialog's project the session's current one. False means it was not taken and the
// dialog should stay open; true means it was, whatever the user then answers about saving.
bool JexProject::doOk(bool askSave) {
    if (!parentFrame) return false;
    MyFrame* frame = parentFrame;
    const SaveStamp stamp = SaveStampNow(WxToUtf8(wxGetOsDescription()));
    {
        // The cursor and host live in this block only, so the busy cursor is gone before the
        // question about saving appears.
        wxBusyCursor busy;
        GuiHost host(codePageIndex());
        // The chosen font belongs to the frame and is changed before the commit, so it is kept
        // here and put back by both ways out that fail.
        wxFont* const previousFont = frame->chosenFont;
        CommitRollback rollback;
        bool passRan = false;
        try {
            frame->chosenFont = FixedFaceFont(alphaPanel->facename, alphaPanel->alphabetEncoding);
            // BeginCommit is given the rollback record along with the values; if memory runs out
            // in a later step, RollBackCommit uses that record to restore the session.
            if (!BeginCommit(frame->session, Values(), stamp, host, &rollback)) {
                frame->chosenFont = previousFont;
                return false;
            }
            // Values does not carry the letters, so they go in once the new project is current,
            // and before the pass, which reports the reference format.
            if (newProject) replaceReferenceLetters(frame->currentProject, letters);
            // The pass runs only if the project asks for a vocabulary. Not asked for and not
            // completed both give false here, and the commit goes on either way.
            passRan = frame->currentProject.buildvocabcheck && GetVocabulary();
        } catch (const std::bad_alloc&) {
            // Abandoned: the previous project, scanner and window stay; the dialog keeps its edits.
            RollBackCommit(frame->session, rollback);
            frame->chosenFont = previousFont;
            host.message(kNotEnoughMemory);
            return false;
        }
        // Only a project that was taken changes the main window.
        committed_ = true;
        frame->MyEnable(true);
        frame->Setfont();
        const CommitResult result = FinishCommit(frame->session, passRan);
        const int cp = frame->currentProject.codePageIndex();
        // After a completed pass GetVocabulary has already filled this field, so the summary from
        // FinishCommit is used only without one.
        if (!passRan) frame->keyWordsField->SetValue(ToWx(result.keyWordsSummary, cp));
        frame->SetStatusText(projectPathText->GetValue(), 1);
        frame->SetStatusText(ToWx(result.statusTitle, cp), 2);
        frame->SetStatusText(Utf8ToWx(result.statusSummary), 3);
    }
    if (askSave && wxMessageBox(wxS("Do you want to save the project?"), wxS("Message"),
                                wxYES_NO | wxCENTRE, this) == wxYES) {
        const wxString path = askProjectPath();
        // Cancelling the chooser gives an empty path: nothing is written, but the project stays
        // committed and the result is still true.
        if (!path.empty()) SaveProject(path);
        return true;
    }
    // A project that has not been written shows no path. After doOk(false) this is only for a
    // moment, as SaveProject then fills in both places again.
    frame->SetStatusText(wxEmptyString, 1);
    projectPathText->ChangeValue(wxEmptyString);
    return true;
}

// Writes the frame's current project to the path. The controls are validated again here, because
// doOk can call this as well as saveWithDialog.
bool JexProject::SaveProject(const wxString& path) {
    if (!ValidateProject() || !parentFrame) return false;
    if (eolText->GetValue().empty()) eolText->ChangeValue(wxS(" "));
    wxBusyCursor busy;
    // The style keeps its defaults when the frame has no usable font.
    ProjectFontStyle style;
    if (const wxFont* font = parentFrame->chosenFont; font && font->IsOk()) {
        style.bold = font->GetWeight() == wxFONTWEIGHT_BOLD;
        style.italic = font->GetStyle() == wxFONTSTYLE_ITALIC;
        style.underline = font->GetUnderlined();
    }
    GuiHost host(codePageIndex());
    // The path appears in the dialog and the status bar only after the write has succeeded, so a
    // failed one is not shown as saved. The colons again choose the core's function over this
    // method.
    if (!::SaveProject(WxToUtf8(path), parentFrame->currentProject, parentFrame->distribution,
                       SaveStampNow(WxToUtf8(wxGetOsDescription())), host, style))
        return false;
    projectPathText->ChangeValue(path);
    parentFrame->SetStatusText(path, 1);
    return true;
}

// The path is asked for before the commit, so that cancelling the chooser leaves the session as it
// was. Only then is the project taken, and writing comes last because it uses the project just
// committed.
void JexProject::saveWithDialog() {
    if (!ValidateProject()) return;
    const wxString path = askProjectPath();
    if (path.empty()) return;
    if (!doOk(false)) return;
    // The letters given values are in use now; a pass would report the same letters.
    if (parentFrame)
        parentFrame->frontPanel->concordancePanel->referenceFormat->ChangeValue(
            ToWx(ReferenceFormatText(parentFrame->currentProject), parentFrame->currentProject.codePageIndex()));
    // The dialog stays open after a save, whether or not the file could be written.
    SaveProject(path);
}

void JexProject::OnOk(wxCommandEvent&) {
    // A pass yields to the event loop, so a click can arrive while one is on; running_ turns it
    // away before anything is checked or committed.
    if (running_ || !ValidateProject()) return;
    // The dialog ends only if the project was taken. After a failed commit it stays open with what
    // the user entered.
    if (doOk(true)) finish(wxID_OK);
}

void JexProject::OnSave(wxCommandEvent&) {
    if (!running_) saveWithDialog();
}

void JexProject::OnSave2(wxCommandEvent&) {
    if (!running_) saveWithDialog();
}

// Escape arrives here too, through the escape id set in the constructor. During a pass it is
// ignored, as the pass still uses this dialog's label and gauge. A project already committed by
// Save is not undone.
void JexProject::OnCancel(wxCommandEvent&) {
    if (!running_) finish(wxID_CANCEL);
}
