#include "font_style.h"

#include "font_desc.h"

namespace qm {

namespace {

struct StyleName {
    const char* name;
    std::uint8_t bit;
};
constexpr StyleName kStyleNames[] = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};

bool blank(char c) { return c == ' ' || c == '\t'; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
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
    while (i < t.size() && (blank(t[i]) || t[i] == '[')) ++i;
    while (i < t.size()) {
        const std::size_t start = i;
        while (i < t.size() && !blank(t[i]) && t[i] != ',' && t[i] != ']') ++i;
        const std::string_view name = t.substr(start, i - start);
        bool known = false;
        for (const auto& s : kStyleNames)
            if (sameName(name, s.name)) {
                style |= s.bit;
                known = true;
            }
        if (!known) throw UnknownStyleName(std::string(name));
        while (i < t.size() && (blank(t[i]) || t[i] == ',' || t[i] == ']')) ++i;
    }
    return style;
}

} // namespace qm
