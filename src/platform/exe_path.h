#pragma once

#include <string>

namespace qm {

// The running executable's full path (UTF-8), or an empty text when the system
// cannot tell.
std::string executablePath();

} // namespace qm
