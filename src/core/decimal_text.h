// The typed angle: a decimal number in the user's locale.
#pragma once

#include <optional>
#include <string_view>

namespace qm {

// Optional blanks around the number, one sign, digits with at most one decimal
// separator (`decimalSep`, UTF-8), an optional exponent. Anything else — letters,
// "inf", "nan", hexadecimal, thousands separators, an empty text — and a value
// beyond the float32 range give nothing.
std::optional<float> parseAngleText(std::string_view text, std::string_view decimalSep = ".");

} // namespace qm
