#!/usr/bin/env bash
# Runs a command with openbox managing the windows of the X display it is given (the GUI tests'
# Xvfb screen), as a user's desktop manages them: for the tests of what only a window manager
# brings about (stacking, placement, Alt+Tab). The manager ends with the command.
set -u
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
