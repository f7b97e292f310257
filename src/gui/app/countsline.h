// The line of a result page that says what its last run found (the Concordance page's counts,
// the Word List page's label). A pass or a print lends it for its progress through a
// CountsProgress, and however that ends, an exception included, the counts stand there again.
#pragma once

#include <functional>
#include <wx/string.h>

class wxGauge;
class wxStaticText;

class CountsLine {
public:
    // `showGauge` shows or hides `gauge` with the page laid out again (null: the gauge is only
    // shown or hidden).
    CountsLine(wxStaticText* label, wxGauge* gauge = nullptr, std::function<void(bool)> showGauge = nullptr);

    // A run's counts, shown now; a note a print left goes.
    void Show(const wxString& counts);
    const wxString& Counts() const { return counts_; }
    // Said beside the counts until the next run's counts or the next note (empty: nothing).
    void Note(const wxString& note);
    // What the line shows when no pass has it: the counts, and the note beside them.
    wxString Shown() const;

    wxStaticText* Label() const { return label_; }
    wxGauge* Gauge() const { return gauge_; }

private:
    friend class CountsProgress;
    void showGauge(bool show);

    wxStaticText* label_;
    wxGauge* gauge_;
    std::function<void(bool)> showGauge_;
    wxString counts_;
    wxString note_;
    int lent_ = 0;  // passes that have the line now
};

// The line lent to one pass: its gauge shown from 0 (when `withGauge`), the counts back when the
// pass ends, the gauge as it was.
class CountsProgress {
public:
    explicit CountsProgress(CountsLine& line, bool withGauge = true);
    ~CountsProgress();
    CountsProgress(const CountsProgress&) = delete;
    CountsProgress& operator=(const CountsProgress&) = delete;

    // Where the pass reports (PassSetup::progressIn): the gauge is null when not shown.
    wxStaticText* Label() const { return line_.label_; }
    wxGauge* Gauge() const { return withGauge_ ? line_.gauge_ : nullptr; }

private:
    CountsLine& line_;
    bool withGauge_;
    bool gaugeBefore_ = false;
};
