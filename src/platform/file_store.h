// The settings file on disk: read whole, replaced atomically (a temporary file in the
// same folder, written, flushed to disk, then renamed over the old one).
#pragma once

#include "ini_file.h"

#include <functional>

namespace qm {

class AtomicFileStore : public FileStore {
  public:
    FileRead read(const std::string& path) override;
    void replace(const std::string& path, const std::string& bytes) override;

    // Runs after the temporary file is complete and before the rename (tests put a
    // failure here).
    std::function<void()> beforeRename;
};

#ifdef _WIN32
// A UTF-8 path as Windows takes it, in the extended-length form when it is long.
std::wstring widePath(const std::string& path);
#endif

// How this system reads a settings file that is not UTF-8: the ANSI code page on
// Windows, Latin-1 elsewhere.
std::string legacyToUtf8(std::string_view bytes);

} // namespace qm
