// The program's own files in the temp folder, and what an instance killed outright left there.
//
// A running instance holds a lock file "jex-ID.lock" (ID: six characters the system chose) with
// an exclusive flock for as long as it runs; its reserved result files are "jex-ID-XXXXXX.htm",
// and the safe writer's temporary files beside them ".jex-ID-XXXXXX.htm.XXXXXX". The lock file
// also lists every safe writer's temporary file the instance made elsewhere. A lock nobody
// holds belongs to an instance that ended without removing its files: the sweep at start
// removes those files and that lock, and never a file of an instance that still runs.
#pragma once

#include <string>
#include <vector>

class TempFolderInstance {
public:
    TempFolderInstance() = default;
    ~TempFolderInstance();  // removes the files and the lock
    TempFolderInstance(const TempFolderInstance&) = delete;
    TempFolderInstance& operator=(const TempFolderInstance&) = delete;

    // Takes a lock in `dir`, sweeps what ended instances left there, and reserves `count` empty
    // files (mode 0600) ending in `extension`. All of them, and every safe writer's temporary
    // file from now on, are removed when a signal ends the process. False (nothing made) when
    // the folder takes no files.
    bool start(const std::string& dir, int count, const std::string& extension);
    // The reserved files, in the order made.
    const std::vector<std::string>& files() const { return files_; }
    const std::string& lockPath() const { return lock_; }
    // Removes the reserved files, then the lock.
    void close();

private:
    int lockFd_ = -1;
    std::string lock_;
    std::vector<std::string> files_;
};

// Removes from `dir` every file of an instance whose lock nobody holds, and the temporary files
// its lock lists, then the lock. Files of this user only; names of any other form are never
// touched. Returns the number of files removed.
size_t SweepEndedInstances(const std::string& dir);

// Called by the safe writer for each temporary file it creates: noted in the running
// instance's lock file (by device, inode and path), so that a sweep after a kill removes it and
// nothing else.
void NoteWriterTemporary(int fd, const std::string& path);
