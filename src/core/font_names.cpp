/*
 * Compares font names without regard to case and builds the font list from records that may
 * repeat. The comparison and the byte key fold the same decoded code points, so two names match
 * exactly when their keys are equal. FontRecordList reaches the result of addFontRecord without
 * its scan, from the keys seen so far and whether the last entry was the first of its name.
 */
#include "font_names.h"

namespace qm {

namespace {

// Decodes one code point; malformed bytes stand for themselves.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (i + std::size_t(extra) >= s.size()) extra = 0; // cut short: the byte alone
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((cb & 0xC0) != 0x80) {
            // Steps over one byte, so the byte that broke the sequence is decoded on its own.
            ++i;
            return b;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    i += std::size_t(extra) + 1;
    return c;
}

char32_t fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32; // Latin-1
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131) { // Latin Extended-A pairs
        // In these ranges the capital is the odd code, so 0x139 becomes 0x13A; the line below
        // serves pairs with an even capital, 0x100 to 0x101.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return c | 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32; // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;               // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32; // full-width Latin
    return c;
}

} // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (fold(nextCodePoint(a, i)) != fold(nextCodePoint(b, j))) return false;
    return i == a.size() && j == b.size();
}

std::string foldedNameKey(std::string_view name) {
    // Four bytes a folded code point: no two sequences of them share a key.
    std::string key;
    key.reserve(name.size() * 4);
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = fold(nextCodePoint(name, i));
        for (int shift = 24; shift >= 0; shift -= 8)
            key.push_back(char((c >> shift) & 0xFF));
    }
    return key;
}

FontRecordList::FontRecordList(NameEqual equal, NameKey key)
    : equal_(std::move(equal)), key_(std::move(key)) {}

void FontRecordList::startWith(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
        lastIsFirst_ = seen_.insert(key_(e)).second;
        list_.push_back(e);
    }
}

// Needs equal_ and key_ to agree on which names are the same, or the flag misleads the test.
void FontRecordList::add(const std::string& name) {
    if (!list_.empty() && lastIsFirst_ && equal_(list_.back(), name)) return;
    lastIsFirst_ = seen_.insert(key_(name)).second;
    list_.push_back(name);
}

void addFontRecord(std::vector<std::string>& list, const std::string& name,
                   const NameEqual& equal) {
    if (!list.empty()) {
        std::size_t first = 0;
        while (first < list.size() && !equal(list[first], name))
            ++first;
        // A repeat is dropped only if its first match is the last entry: after A, B another B is
        // dropped, but another A is appended.
        if (first == list.size() - 1) return;
    }
    list.push_back(name);
}

} // namespace qm
