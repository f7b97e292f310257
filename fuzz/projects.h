// Projects that the report and keyword targets scan for real: the letters A-Z with their small
// forms, up to four extra symbols of any class from a small menu (an apostrophe, a digraph,
// letters above 127, the characters RTF and HTML reserve), the markers each on or off,
// capitals merged or kept apart, and any code page that has a converter.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support.h"

struct Host;
struct Session;
class project;

struct FuzzProjectShape {
    bool merged = true;
    bool references = false;  // "<" ... ">"
    bool comments = false;    // "{" ... "}"
    bool eol = false;         // "/"
    bool join = false;        // "+"
    bool endhyphen = false;   // "-"
    int codePage = 2;
    // Extra symbols: an index into the menu, and its class character.
    std::vector<std::pair<int, int>> extras;

    void read(FuzzInput& in);
    void write(FuzzOutput& out) const;
    // Sets the alphabet, the markers, the switches and the code page of a project.
    void applyTo(project& p) const;
    // A short description for failure messages.
    std::string describe() const;
};

// Writes the texts into the scratch folder as the project's files and runs the vocabulary
// pass; false when the pass did not complete (an alphabet the compiler refuses).
bool scanTexts(Session& session, const FuzzProjectShape& shape, const std::vector<std::string>& texts, Host& host,
               const std::string& prefix = "text");
