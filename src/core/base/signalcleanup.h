// Files that must not outlive the process even when a signal ends it.
#pragma once

#include <string>
#include <vector>

// From now on a SIGTERM, SIGHUP or SIGINT removes these files and then ends the process as the
// signal would have. A signal the process ignores stays ignored. Each call replaces the list
// of the call before; at most 16 paths of up to 4095 bytes are kept (longer ones are left out).
void RemoveOnFatalSignal(const std::vector<std::string>& paths);
