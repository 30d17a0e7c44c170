// UTF-8 <-> UTF-16, the text of every Windows call (Windows only).
#pragma once

#include <string>
#include <string_view>

namespace qm {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view utf16);

} // namespace qm
