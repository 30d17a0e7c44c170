// The installed font families, in the system's enumeration order, with repeated
// records collapsed by the core's rule. Sorting is the caller's.
#pragma once

#include "font_names.h"

#include <string>
#include <vector>

namespace qm {

class TPlatformExtensions {
  public:
    // Appends the names of the installed font families (UTF-8) to `FontList`.
    void GetSystemFonts(std::vector<std::string>& FontList);
};

// The process-wide instance, there before any window.
TPlatformExtensions& PlatformExtensions();

#ifndef _WIN32
// The installed family the system draws for `family` (itself when installed, else the
// closest by the system's own matching), or "" when there is none. One look-up in the
// system's font cache, whatever the number of installed fonts.
std::string matchingFamily(const std::string& family);
#endif

#ifdef _WIN32
// The rule's list under the user's locale: whole names of the same length, equal
// without regard to case, as Windows compares them.
FontRecordList userLocaleFontRecords();
#endif

} // namespace qm
