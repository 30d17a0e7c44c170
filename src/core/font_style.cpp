/*
 * Converts a font style between a byte of flag bits and comma-joined names. Both directions walk
 * the same table, so text from the writer parses back to the bits it was made from. The parser
 * takes a looser form as well, with brackets and blanks around the names.
 */
#include "font_style.h"

#include "ascii_names.h"
#include "font_desc.h"

namespace qm {

namespace {

struct StyleName {
    const char* name;
    std::uint8_t bit;
};
// The order here is the order of the names in written text, whatever order they were parsed in.
constexpr StyleName kStyleNames[] = {{"fsBold", fsBold},
                                     {"fsItalic", fsItalic},
                                     {"fsUnderline", fsUnderline},
                                     {"fsStrikeOut", fsStrikeOut}};

bool blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string styleText(std::uint8_t style) {
    std::string out;
    for (const auto& s : kStyleNames) {
        if (!(style & s.bit)) continue;
        if (!out.empty()) out += ',';
        out += s.name;
    }
    return out;
}

std::uint8_t parseStyle(std::string_view t) {
    std::uint8_t style = 0;
    std::size_t i = 0;
    while (i < t.size() && (blank(t[i]) || t[i] == '['))
        ++i;
    while (i < t.size()) {
        const std::size_t start = i;
        while (i < t.size() && !blank(t[i]) && t[i] != ',' && t[i] != ']')
            ++i;
        const std::string_view name = t.substr(start, i - start);
        bool known = false;
        for (const auto& s : kStyleNames)
            if (sameAsciiName(name, s.name)) {
                style |= s.bit;
                known = true;
            }
        if (!known) throw UnknownStyleName(std::string(name));
        while (i < t.size() && (blank(t[i]) || t[i] == ',' || t[i] == ']'))
            ++i;
    }
    return style;
}

} // namespace qm
