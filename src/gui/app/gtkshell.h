// Where GTK's own conventions would override the program's: stock accelerators that no label
// names, and message boxes whose caption the toolkit leaves out.
#pragma once

class wxMenuBar;

// Takes from every item of the menu bar whose label names no accelerator the one GTK adds for
// stock items on its own (File > Exit would otherwise end the program at Ctrl+Q).
void DropUnlabelledAccelerators(wxMenuBar* bar);

// From now on a message box shows its caption: the toolkit gives GTK no title when the caption
// is its default ("Message"), and GTK then leaves the title bar empty. Idempotent.
void ShowMessageBoxCaptions();
