#pragma once

#include <wx/app.h>
#include <wx/string.h>

class MyFrame;

// The program title, prefix of the main window's title.
extern const wxString myTitle;

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    MyFrame* frame = nullptr;
};

MyApp& wxGetApp();

// Logs a failed toolkit assertion instead of showing a box.
void InstallLoggingAssertHandler();
