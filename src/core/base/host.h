// The one channel through which engine code talks to whoever runs it: messages to the user,
// progress, letting the event loop breathe, and learning that Stop was pressed.
#pragma once

#include <chrono>
#include <string>

// What a command that ran out of memory tells the user before it is abandoned.
constexpr const char* kNotEnoughMemory = "There is not enough memory to finish this command.";

struct Host {
    virtual ~Host() = default;

    // A message for the user ("Message" box with OK in the program). The text is UTF-8; where
    // it quotes project text, the caller converted it (see codepage.h: toUtf8).
    virtual void message(const std::string& text) = 0;

    // What a note about one file of a pass says of it: one bit each, a note holding every kind
    // its file has.
    enum NoteKind : unsigned {
        kCannotOpen = 1,       // the file could not be opened
        kUnexpectedBytes = 2,  // malformed UTF-8 sequences; NUL bytes in a keys table
        kReadAs8Bit = 4,       // read as 8-bit although it holds UTF-8 characters
        kLinesCut = 8,         // lines longer than the machine keeps
    };
    // A note about one file of a pass, of the kinds `kinds` (NoteKind bits). A host may gather
    // a pass's notes into one message (a corpus of many such files would otherwise stop the pass
    // at every one); by default each is a message.
    virtual void fileNote(unsigned /*kinds*/, const std::string& text) { message(text); }

    // Progress of a long pass: a short status text and a position in 0..range.
    virtual void status(const std::string& /*text*/) {}
    virtual void progress(long /*value*/, long /*range*/) {}

    // Let the user interface repaint and take clicks. Never called from inside a yield.
    virtual void yield() {}
    // The time by which yields are spaced (a test's host may count work as time instead).
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }

    // Keeps what the pass just showed readable for `milliseconds` while the interface stays
    // live: yields every 20 ms and ends early once Stop is pressed.
    virtual void pause(long milliseconds);

    // True once the user asked the running pass to stop.
    virtual bool stopRequested() const { return false; }
    // Forgets a Stop that has been acted on (a search ended by Stop still writes its hits).
    virtual void clearStop() {}
};

// A host that drops everything: for passes whose caller has nothing to show.
struct NullHost : Host {
    void message(const std::string&) override {}
    void pause(long) override {}  // nobody to read anything
};
