// Draws the start-up image (src/gui/app/images/jex409splash.xpm) and writes it as XPM and PNG.
// Not part of the build: g++ -std=c++17 drawsplash.cpp $(wx-config --cxxflags --libs std)
// then run it under a display with the output path as its argument.
#include <wx/wx.h>
#include <wx/graphics.h>
#include <wx/quantize.h>
#include <wx/dcgraph.h>

// Paints a 499 by 272 picture in memory, reduces its colours and saves it in two formats, all
// inside OnInit, so no window opens and no event loop runs. Painting goes from back to front: the
// gradient, the page, the highlighted column, then the text over them. The bitmap is turned into
// an image only after the drawing contexts are gone.
class App : public wxApp {
public:
    bool OnInit() override {
        // Saving needs a registered handler for each format, so this must come before SaveFile.
        wxInitAllImageHandlers();
        const int W = 499, H = 272;
        wxBitmap bmp(W, H, 24);
        {
            // Both contexts live in this inner block: their destructors finish the drawing and
            // release the bitmap before ConvertToImage reads it.
            wxMemoryDC mdc(bmp);
            wxGCDC dc(mdc);
            dc.GradientFillLinear(wxRect(0, 0, W, H), wxColour(0x12, 0x24, 0x52), wxColour(0x1D, 0x62, 0x7E), wxSOUTH);
            // a page of concordance lines on the right
            wxRect page(250, 24, 226, 224);
            dc.SetPen(wxPen(wxColour(0x0C, 0x18, 0x38), 1));
            dc.SetBrush(wxBrush(wxColour(0xF7, 0xF3, 0xE8)));
            dc.DrawRoundedRectangle(page, 6);
            // Without this the highlight would get the page's dark outline.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(0xF5, 0xC8, 0x4C)));
            // The band spans x 346 to 390. Keywords start at 350 and the right-hand context at
            // 392, just past it, so moving the band means moving both text offsets too.
            dc.DrawRectangle(page.x + 96, page.y + 14, 44, 196);
            wxFont mono(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE).FaceName("DejaVu Sans Mono"));
            dc.SetFont(mono);
            // Each left context is padded to 12 characters, which in a fixed-width font makes them
            // all end at the same column before the keyword.
            const char* lines[][3] = {
                {"e river ran ", "word", " by word in"},
                {" the first  ", "word", " of the song"},
                {"he kept his ", "word", " and the kin"},
                {"not a single", "word", " was spoken "},
                {"ry line and ", "word", " of the text"},
                {"n the last  ", "word", " of the book"},
                {" sent him a ", "word", " of warning "},
                {"o hear the  ", "word", " repeated in"},
                {"d every new ", "word", " was counted"},
                {"r the final ", "word", " in the list"},
                {"he found the", "word", " in a letter"},
                {"was a plain ", "word", " for a plain"},
                {"aid not one ", "word", " about it to"},
            };
            // Thirteen rows 15 pixels apart start at y 40, so the last starts at 220, inside the
            // band, which ends at 234; more rows would run out of it.
            int y = page.y + 16;
            for (auto& l : lines) {
                dc.SetTextForeground(wxColour(0x44, 0x44, 0x55));
                dc.DrawText(wxString::FromUTF8(l[0]), page.x + 8, y);
                dc.SetTextForeground(wxColour(0x10, 0x10, 0x10));
                // A fresh copy for each row, so mono itself stays at normal weight for the
                // contexts.
                wxFont b = mono; b.SetWeight(wxFONTWEIGHT_BOLD);
                dc.SetFont(b);
                dc.DrawText(wxString::FromUTF8(l[1]), page.x + 100, y);
                dc.SetFont(mono);
                dc.SetTextForeground(wxColour(0x44, 0x44, 0x55));
                dc.DrawText(wxString::FromUTF8(l[2]), page.x + 142, y);
                y += 15;
            }
            // title
            dc.SetTextForeground(*wxWHITE);
            dc.SetFont(wxFontInfo(40).FaceName("Liberation Serif").Bold());
            dc.DrawText("Lumora", 26, 40);
            dc.SetFont(wxFontInfo(11).FaceName("Liberation Sans"));
            dc.SetTextForeground(wxColour(0xD8, 0xE6, 0xF0));
            dc.DrawText("Concordances, word lists", 30, 112);
            dc.DrawText("and statistics for your texts", 30, 130);
            dc.SetPen(wxPen(wxColour(0xF5, 0xC8, 0x4C), 2));
            dc.DrawLine(30, 102, 214, 102);
            dc.SetFont(wxFontInfo(9).FaceName("Liberation Sans"));
            dc.SetTextForeground(wxColour(0xB8, 0xCC, 0xDA));
            dc.DrawText("Version 4.09 (build 18), March 2011", 30, 214);
            dc.DrawText("Starting up ...", 30, 232);
        }
        wxImage img = bmp.ConvertToImage();
        wxImage out;
        // Reduces the picture to at most 125 colours. The flag makes Quantize write the result
        // into out, which starts empty.
        wxQuantize::Quantize(img, out, nullptr, 125, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE);
        out.SaveFile(argv[1], wxBITMAP_TYPE_XPM);
        // The suffix is added to the whole argument: a.xpm also gives a.xpm.png, with the same
        // reduced colours.
        out.SaveFile(wxString(argv[1]) + ".png", wxBITMAP_TYPE_PNG);
        // Returning false makes wxWidgets quit at once instead of entering its event loop.
        return false;
    }
};
wxIMPLEMENT_APP(App);
