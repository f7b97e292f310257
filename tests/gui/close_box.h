// A window's close box pressed as a window manager presses it: a WM_DELETE_WINDOW message of the
// WM_PROTOCOLS kind sent to the window through the X server.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

inline void PressCloseBox(GtkWidget* widget) {
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = GDK_WINDOW_XID(gdkWindow);
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
    XFlush(display);
}

template <class Window>
void PressCloseBox(Window* window) {
    PressCloseBox(window->GetHandle());
}
