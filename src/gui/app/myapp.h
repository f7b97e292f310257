#pragma once

#include <array>
#include <wx/app.h>
#include <wx/string.h>

#include <memory>

#include "core/base/diskthread.h"
#include "core/base/tempfolder.h"

class MyFrame;
class wxFont;

// The program title, prefix of the main window's title.
extern const wxString myTitle;
// Point sizes of the HTML font sizes 1 to 7 in the result viewer.
extern const int fontsizes[7];

class MyApp : public wxApp {
public:
    MyApp();
    ~MyApp() override;
    bool OnInit() override;
    // Ends the disk thread once what it holds is written.
    int OnExit() override;
    // Exhausted memory abandons the command that ran out, with a message; the program goes on
    // with what it had before (commands apply their results only when they are complete).
    bool OnExceptionInMainLoop() override;

    // Everything start-up does once the toolkit runs: handlers, temporary files, splash, the
    // main frame, the alphabet catalogue, the help book. False (after telling the user) when
    // the default face cannot be made.
    bool StartUp();
    // Removes the temporary result files and the instance's lock; done at exit.
    void RemoveTempFiles();

    // The shared-support folder (alphabet catalogue, help book, legal text), no trailing
    // separator; empty when there is none.
    static wxString GetBundleSharedSupportDir();

    // Temporary result files, created at start-up and kept until exit.
    wxString tempConcordance;  // the concordance page
    wxString tempWordlist;     // the word-list page
    wxString tempText;         // the word list as plain text
    wxString tempStatistics;   // statistics for saving and printing
    wxString tempContext;      // the context records of a concordance run
    // The five above, in the order the instance reserves them.
    std::array<wxString*, 5> TempPaths() {
        return {&tempConcordance, &tempWordlist, &tempText, &tempStatistics, &tempContext};
    }
    // The lock and the reserved files of this instance in the temp folder.
    TempFolderInstance tempInstance;
    // The thread that the result files go to the disk through (core/base/diskthread.h).
    std::unique_ptr<DiskThread> diskThread;
    wxFont* defaultFont = nullptr;
    MyFrame* frame = nullptr;
    // The working directory the program started in.
    wxString startDir;
};

MyApp& wxGetApp();

// Logs a failed toolkit assertion instead of showing a box.
void InstallLoggingAssertHandler();
