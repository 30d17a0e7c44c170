// A text font as this program stores it: family, size in logical units, style set.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

enum FontStyle : std::uint8_t {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3,
};

inline constexpr const char* kDefaultFamily = "MyricaM M";
inline constexpr float kDefaultFontSize = 15.0f;

struct FontDesc {
    std::string family = kDefaultFamily;
    float size = kDefaultFontSize;
    std::uint8_t style = 0;
};

} // namespace qm
