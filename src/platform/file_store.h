// The settings file on disk: read whole, replaced atomically and durably (a temporary
// file in the same folder, written, flushed to disk, renamed over the old one, then the
// folder flushed). Only a regular file is read or replaced: a FIFO, device, socket or
// folder in its place reads as unreadable at once and is never touched. A symbolic link
// stays a link: its target is replaced. A read-only file is never replaced.
#pragma once

#include "ini_file.h"

#include <functional>

#ifndef _WIN32
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qm {

class AtomicFileStore : public FileStore {
  public:
    FileRead read(const std::string& path) override;
    void replace(const std::string& path, const std::string& bytes) override;

    // Runs after the temporary file is complete and before the rename (tests put a
    // failure here).
    std::function<void()> beforeRename;

    // Each durable step as it is done, with the path exactly as it was handed to the
    // system (tests count the steps and read the paths).
    enum class Step { FileFlushed, Renamed, FolderFlushed, StaleRemoved };
    std::function<void(Step, const std::string& systemPath)> onStep;

#ifndef _WIN32
    // The system calls that make a replacement durable and keep the file's owner, as
    // the store makes them: tests watch their order or make them fail here.
    struct Calls {
        std::function<int(int fd)> fsync = [](int fd) { return ::fsync(fd); };
        std::function<int(const char* from, const char* to)> rename =
            [](const char* a, const char* b) { return ::rename(a, b); };
        std::function<int(int fd, uid_t, gid_t)> fchown = [](int fd, uid_t u, gid_t g) {
            return ::fchown(fd, u, g);
        };
    } calls;
#endif
};

// Whether `name` is a temporary file that a write of `fileName` makes, and the process
// that made it (0 when it is not one).
unsigned long temporaryFileOwner(std::string_view name, std::string_view fileName);

#ifdef _WIN32
// A UTF-8 path as Windows takes it: in the extended-length form (\\?\ or \\?\UNC\)
// once it comes near MAX_PATH.
std::wstring widePath(const std::string& path);
#endif

// How this system reads a settings file that is not UTF-8: the ANSI code page on
// Windows, Latin-1 elsewhere.
std::string legacyToUtf8(std::string_view bytes);

} // namespace qm
