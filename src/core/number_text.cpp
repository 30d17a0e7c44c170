/*
 * Turns a float into decimal text of at most 15 significant digits and cuts that text to a few
 * characters for display. The value is expanded to 18 digits, rounded by hand to 15 and stripped
 * of trailing zeros; its decimal exponent then chooses plain or E notation. The angle functions
 * cut the finished text by characters, so they truncate and do not round again.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qm {

namespace {
constexpr int kScaledDigits = 18; // |v| is first scaled to an 18-digit integer...
constexpr int kKeptDigits = 15;   // ...of which 15 are kept
constexpr int kFixedMinExp = -3;
constexpr int kFixedMaxExp = 15;
} // namespace

std::string numberText(float v, std::string_view decimalSep) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0.0f) return "0"; // either sign

    // 18 significant digits, correctly rounded (ties to even) from the exact value.
    char buf[64];
    // Widening to double is exact, so 0.1f is expanded as 0.100000001490116119, not as 0.1.
    const double mag = std::fabs(static_cast<double>(v));
    auto res =
        std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, kScaledDigits - 1);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf)); // d.ddd…e±XX
    const std::size_t ePos = sci.find('e');
    std::string digits;
    digits.reserve(kScaledDigits);
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    // The scientific exponent belongs to d.ddd, so one is added for 0.ddd: 2.5 has e+00 and gives
    // 1.
    int exp10 = std::atoi(std::string(sci.substr(ePos + 1)).c_str()) + 1; // 0.d1d2… × 10^E

    // Keep 15 digits, rounding half up on the 16th.
    const bool roundUp = digits[kKeptDigits] >= '5';
    digits.resize(kKeptDigits);
    if (roundUp) {
        int i = kKeptDigits - 1;
        // The carry runs back through trailing nines; if all 15 digits were nines, they become a
        // single 1 and the exponent rises by one.
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits.assign(1, '1');
            ++exp10;
        } else {
            ++digits[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (v < 0) out.push_back('-');
    const int n = static_cast<int>(digits.size());
    if (exp10 >= kFixedMinExp && exp10 <= kFixedMaxExp) {
        // The exponent counts the digits before the separator: digits 25 with -1 give 0.025, 3
        // with 3 gives 300, 25 with 1 gives 2.5.
        if (exp10 <= 0) {
            out += "0";
            out += decimalSep;
            out.append(static_cast<std::size_t>(-exp10), '0');
            out += digits;
        } else if (n <= exp10) {
            out += digits;
            out.append(static_cast<std::size_t>(exp10 - n), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(exp10));
            out += decimalSep;
            out.append(digits, static_cast<std::size_t>(exp10));
        }
    } else {
        out.push_back(digits[0]);
        if (n > 1) {
            out += decimalSep;
            out.append(digits, 1);
        }
        out.push_back('E');
        const int e = exp10 - 1;
        if (e < 0) out.push_back('-');
        out += std::to_string(std::abs(e));
    }
    return out;
}

// A multi-byte separator counts as one character and is not split by the cut.
std::string leadingChars(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        ++i; // past the lead byte, then past any continuation bytes
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(text.substr(0, i));
}

std::string shortAngleText(float kakudo, std::string_view decimalSep) {
    return leadingChars(numberText(kakudo, decimalSep), 3);
}

std::string longAngleText(float kakudo, std::string_view decimalSep) {
    return leadingChars(numberText(kakudo, decimalSep), 6);
}

} // namespace qm
