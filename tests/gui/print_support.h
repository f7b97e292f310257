// Printing in tests as a user prints: File > Print, and in GTK's print dialog the Print button
// pressed with the real pointer. The printer is GTK's "Print to File", writing a PDF file (as a
// print to a file leaves the printer's settings for the next one); never a real printer.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <wx/gtk/print.h>
#include <wx/prntbase.h>
#include <wx/timer.h>

#include "gui/app/myframe.h"

// The preview windows open now.
inline std::vector<wxPreviewFrame*> PreviewFrames() {
    std::vector<wxPreviewFrame*> found;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(w))
            if (!preview->IsBeingDeleted()) found.push_back(preview);
    return found;
}

// The next prints go into the PDF file at `pdf`, which is removed first (the print dialog asks
// before it replaces a file).
inline void PrintIntoFile(MyFrame* frame, const std::string& pdf) {
    std::remove(pdf.c_str());
    wxPrintData& data = *frame->printer->GetPrintData();
    data.SetPrinterName(wxS("Print to File"));
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + pdf).c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
}

// GTK's print dialog open now, once its printer is chosen and Print can be pressed.
inline GtkWidget* ReadyPrintDialog() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
        GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
        if (gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w->data)) && print &&
            gtk_widget_is_sensitive(print) && gtk_widget_get_mapped(print))
            found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

// A click of the real pointer at `at`, or a press of the real key `key`, sent through the X
// server without waiting for the toolkit to see it: while GTK prints, the toolkit's simulator
// waits in an event loop that draws every sheet first.
inline void ClickNow(const wxPoint& at) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

inline void PressKeyNow(KeySym key) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Presses the print dialog's Print button with the pointer once the dialog is ready and keeps
// still where it was put (a window manager may move it after it is shown), after `choose` (what
// the user sets in the dialog) has run on it; then calls `whilePrinting` every few milliseconds
// for as long as it lives (GTK draws the sheets between the calls). A press that missed (the
// dialog still open a while later) is made again.
class PrintDialogAnswer : public wxTimer {
public:
    explicit PrintDialogAnswer(std::function<void(GtkPrintUnixDialog*)> choose = nullptr,
                               std::function<void()> whilePrinting = nullptr)
        : choose_(std::move(choose)), whilePrinting_(std::move(whilePrinting)) {
        Start(5);
    }
    ~PrintDialogAnswer() override { Stop(); }
    bool pressed = false;

    void Notify() override {
        GtkWidget* dialog = ReadyPrintDialog();
        if (pressed) {
            if (dialog && ++sincePress_ > kRetryTicks) pressed = false;
            if (!dialog && whilePrinting_) whilePrinting_();
            if (pressed) return;
        }
        if (!dialog) return;
        GtkWidget* print = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        GtkAllocation at;
        gtk_widget_get_allocation(print, &at);
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(print), &x, &y);
        const wxPoint middle(x + at.x + at.width / 2, y + at.y + at.height / 2);
        if (middle != last_) {
            last_ = middle;
            still_ = 0;
            return;
        }
        if (++still_ < kStillTicks) return;
        if (choose_ && !chosen_) choose_(GTK_PRINT_UNIX_DIALOG(dialog));
        chosen_ = true;
        ClickNow(middle);
        pressed = true;
        sincePress_ = 0;
    }

private:
    static constexpr int kStillTicks = 10, kRetryTicks = 200;
    std::function<void(GtkPrintUnixDialog*)> choose_;
    std::function<void()> whilePrinting_;
    wxPoint last_ = wxDefaultPosition;
    int still_ = 0, sincePress_ = 0;
    bool chosen_ = false;
};

// Prints the page shown into `pdf` through File > Print and the print dialog.
inline void PrintThroughDialog(MyFrame* frame, const std::string& pdf,
                               std::function<void(GtkPrintUnixDialog*)> choose = nullptr,
                               std::function<void()> whilePrinting = nullptr) {
    PrintIntoFile(frame, pdf);
    PrintDialogAnswer answer(std::move(choose), std::move(whilePrinting));
    frame->ProcessCommand(wxID_PRINT);
}
