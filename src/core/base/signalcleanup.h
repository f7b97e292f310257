// Files that must not outlive the process even when a signal ends it.
//
// A SIGTERM, SIGHUP, SIGINT or SIGQUIT removes every file registered here and then ends the
// process as the signal would have; a signal the process ignores stays ignored. The handler only
// unlinks paths kept in fixed storage, each claimed before its path is read, so it is safe
// whatever the process was doing and on whichever thread it runs.
#pragma once

#include <string>
#include <vector>

// Registers a file; returns its slot, or -1 when the path is empty, longer than 4095 bytes or
// all 64 slots are taken (the file then simply stays unregistered). Installs the handler on
// first use.
int RegisterTempFile(const std::string& path);
// The file of this slot is no longer the signal's to remove (-1 does nothing).
void ReleaseTempFile(int slot);

// Registers the lock of the running instance: removed after every other registered file.
void RegisterInstanceLock(const std::string& path);
void ReleaseInstanceLock();

// The reserved files: each call releases the list of the call before and registers these.
void RemoveOnFatalSignal(const std::vector<std::string>& paths);
