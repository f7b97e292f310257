#pragma once

#include <wx/frame.h>

#include "core/app/session.h"

class MyFrame : public wxFrame {
public:
    MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size);

    Session session;
    project& currentProject = session.currentProject;
};
