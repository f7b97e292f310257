// Every GUI test starts from a fresh start-up: what a test leaves behind (the main frame with
// its project, keys table, options and pages; dialogs and floating windows) is closed when it
// ends, so no test leans on another and the tests pass alone and in any order.
#pragma once

#include <gtest/gtest.h>

// Closes every top-level window and lets the toolkit finish with them; the next StartedFrame
// starts the program afresh.
void CloseEveryWindow();

// Registers a listener that calls CloseEveryWindow after each test.
void StartEachTestAfresh();
