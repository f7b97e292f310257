// A long plain text in a project's code page (the word list), shown as the result viewer shows
// its pages: cut into lines once, only the lines on screen decoded and drawn. A text box would
// hand the toolkit the whole text to lay out, which for half a million words it does in the
// background for seconds, and the next run's first yield would wait for all of it. It scrolls,
// selects and copies as the viewer does; the text cannot be edited.
#pragma once

#include <string>

#include "gui/app/htmlwindow.h"

class TextView : public HtmlWindow {
public:
    TextView(wxWindow* parent, int id);

    // Shows a text file written in `codePage`; `progress` hears how much of it has been read.
    // False when it cannot be read: the view is then empty and the reason logged.
    bool LoadText(const wxString& path, int codePage, const PageLines::Progress& progress = nullptr);
    // Shows text given as its bytes in `codePage`.
    void ShowText(std::string bytes, int codePage);
    void Clear();

    // The text shown, lines joined by LF.
    wxString GetValue() const { return ToText(); }
    bool IsEmpty() const;

    // The face and size of the text (the project's font).
    bool SetFont(const wxFont& font) override;
};
