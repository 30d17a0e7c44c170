// Decimal text of a number as every angle display shows it: general format,
// 15 significant digits, of the exact value of a 32-bit float.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// `decimalSep` is the user's locale separator (UTF-8).
std::string numberText(float v, std::string_view decimalSep = ".");

// The first `n` characters (code points) of a UTF-8 text, fewer if it is shorter.
std::string leadingChars(std::string_view text, std::size_t n);

// What the handle shows: the first 3 characters of numberText.
std::string shortAngleText(float kakudo, std::string_view decimalSep = ".");
// What the settings window shows: the first 6 characters.
std::string longAngleText(float kakudo, std::string_view decimalSep = ".");

} // namespace qm
