#include "gui/app/countsline.h"

#include <wx/gauge.h>
#include <wx/stattext.h>

CountsLine::CountsLine(wxStaticText* label, wxGauge* gauge, std::function<void(bool)> showGauge)
    : label_(label), gauge_(gauge), showGauge_(std::move(showGauge)), counts_(label ? label->GetLabel() : wxString()) {}

void CountsLine::Show(const wxString& counts) {
    counts_ = counts;
    note_.clear();
    if (label_) label_->SetLabel(Shown());
}

void CountsLine::Note(const wxString& note) {
    note_ = note;
    if (label_ && lent_ == 0) label_->SetLabel(Shown());
}

wxString CountsLine::Shown() const {
    if (note_.empty()) return counts_;
    // The counts line begins with a blank (it follows the layout's name); a line of none says
    // only the note, as a sentence.
    wxString counts = counts_;
    counts.Trim(true);
    if (counts.Trim(false).empty()) return wxS(" ") + note_.Left(1).Upper() + note_.Mid(1);
    return counts_ + wxS("; ") + note_;
}

void CountsLine::showGauge(bool show) {
    if (!gauge_) return;
    if (showGauge_) showGauge_(show);
    else gauge_->Show(show);
}

CountsProgress::CountsProgress(CountsLine& line, bool withGauge) : line_(line), withGauge_(withGauge && line.gauge_) {
    ++line_.lent_;
    if (line_.gauge_) gaugeBefore_ = line_.gauge_->IsShown();
    if (line_.label_) line_.label_->SetLabel(wxS(" "));
    if (withGauge_) {
        line_.gauge_->SetValue(0);
        line_.showGauge(true);
    }
}

CountsProgress::~CountsProgress() {
    --line_.lent_;
    // Called while an exception unwinds too: nothing here may throw out of it.
    try {
        if (line_.label_) line_.label_->SetLabel(line_.Shown());
        if (line_.gauge_ && line_.gauge_->IsShown() != gaugeBefore_) line_.showGauge(gaugeBefore_);
    } catch (...) {
    }
}
