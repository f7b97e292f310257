// Windows over many rows: a folder of hundreds of text files in the project dialog.
#include <gtest/gtest.h>
#include <cstdio>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "gui/app/myframe.h"
#include "gui/app/wxconv.h"
#include "gui/project/jexproject.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace {

class LongLists : public FrameSuite {};

MyFrame* Frame() {
    static TempDir dir;
    return StartedFrame(dir.file("settings.ini"));
}

std::vector<std::string> Rows(wxListBox* list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(WxToUtf8(list->GetString(i)));
    return rows;
}

// All selects every file of a large folder, None none; Add appends those the project lacks in
// the folder's order, after the files it had.
TEST_F(LongLists, AllAndAddOverAFolderOfManyFiles) {
    MyFrame* frame = Frame();
    TempDir dir;
    constexpr int kFiles = 400;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "part%03d.txt", i);
        dir.write(name, "some words\n");
        expected.push_back(dir.path() + "/" + name);
    }
    JexProject* d = NewProjectDialog(frame);
    d->fileList->Append(Utf8ToWx(expected[7]));
    d->dirPathText->SetValue(Utf8ToWx(dir.path()));
    ASSERT_EQ(d->dirFileList->GetCount(), static_cast<unsigned>(kFiles));

    Click(d->allButton);
    wxArrayInt selected;
    EXPECT_EQ(d->dirFileList->GetSelections(selected), kFiles);
    for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(d->dirFileList->IsSelected(i)) << i;

    Click(d->addButton);
    std::vector<std::string> rows = {expected[7]};
    for (int i = 0; i < kFiles; ++i)
        if (i != 7) rows.push_back(expected[i]);
    EXPECT_EQ(Rows(d->fileList), rows);
    Click(d->addButton);  // nothing twice
    EXPECT_EQ(d->fileList->GetCount(), static_cast<unsigned>(kFiles));

    Click(d->noneButton);
    EXPECT_EQ(d->dirFileList->GetSelections(selected), 0);
    d->dirFileList->SetSelection(kFiles - 1);
    Click(d->allButton);
    EXPECT_EQ(d->dirFileList->GetSelections(selected), kFiles);
    d->Destroy();
}

}  // namespace
