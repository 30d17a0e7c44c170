#pragma once

#include <string>

namespace qm {

// The running executable's full path (UTF-8), or an empty text when the system
// cannot tell.
std::string executablePath();

#ifdef _WIN32
// Whether the program runs under wine rather than on Windows itself.
bool underWine();
#endif

} // namespace qm
