#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace qm {

namespace {
bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<float> parseAngleText(std::string_view t, std::string_view sep) {
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    // Rewritten as plain C-locale text for from_chars, checking the grammar on the way.
    std::string plain;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') plain.push_back('-');
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < t.size() && digit(t[i]))
        plain.push_back(t[i++]), ++mantissaDigits;
    if (!sep.empty() && t.substr(i, sep.size()) == sep) {
        i += sep.size();
        plain.push_back('.');
        while (i < t.size() && digit(t[i]))
            plain.push_back(t[i++]), ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain.push_back(t[i++]);
        std::size_t expDigits = 0;
        while (i < t.size() && digit(t[i]))
            plain.push_back(t[i++]), ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;

    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large is out of range; too small is a zero of the right sign. The
        // decimal exponent of the first significant digit tells which.
        const std::size_t ePos = plain.find('e');
        const std::string_view m = std::string_view(plain).substr(0, ePos);
        long exp10 = 0;
        if (ePos != std::string::npos) {
            const char* p = plain.data() + ePos + 1;
            if (*p == '+') ++p;
            std::from_chars(p, plain.data() + plain.size(), exp10); // saturates below
            if (plain.size() - ePos > 12) exp10 = plain[ePos + 1] == '-' ? -1000000 : 1000000;
        }
        const std::size_t firstSig = m.find_first_of("123456789");
        const std::size_t point = m.find('.') == std::string_view::npos ? m.size() : m.find('.');
        const long lead = firstSig < point ? long(point - firstSig) : -long(firstSig - point - 1);
        if (lead + exp10 > 0) return std::nullopt;
        return plain.front() == '-' ? -0.0f : 0.0f;
    }
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
    const float f = static_cast<float>(v);
    if (std::isinf(f)) return std::nullopt; // a ruler at an infinite angle has no position
    return f;
}

} // namespace qm
