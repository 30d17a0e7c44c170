// Enumerated font records as a system with many families yields them: families come
// in runs of one to four records, some in another letter case, some families come back
// after others, and names mix Latin, accented, Greek, Cyrillic, full-width and Japanese
// letters and "@" vertical families. Deterministic for a given seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

inline std::vector<std::string> generatedFontRecords(std::size_t count, std::uint32_t seed = 1) {
    std::uint32_t state = seed;
    auto next = [&](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    const char* const stems[] = {"Arial", "ärger", "ΑΒΓ",         "Шрифт",      "ＭＳ ゴシック",
                                 "明朝",  "Noto",  "DejaVu Sans", "@IPAGothic", "Ébène"};
    auto swapCase = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        return s;
    };
    std::vector<std::string> families;
    std::vector<std::string> records;
    while (records.size() < count) {
        std::string family;
        if (!families.empty() && next(8) == 0) {
            family = families[next(std::uint32_t(families.size()))]; // comes back
        } else {
            family = std::string(stems[next(10)]) + " " + std::to_string(families.size());
            families.push_back(family);
        }
        const std::uint32_t run = 1 + next(4);
        for (std::uint32_t i = 0; i < run && records.size() < count; ++i)
            records.push_back(next(3) == 0 ? swapCase(family) : family);
    }
    return records;
}

// The benchmarks' list: `families` families of three records each, the third in
// capitals, as GDI gives a family in several character sets.
inline std::vector<std::string> threeRecordsEach(int families) {
    std::vector<std::string> records;
    for (int i = 0; i < families; ++i) {
        const std::string name = "Family " + std::to_string(i);
        records.insert(records.end(), {name, name, "FAMILY " + std::to_string(i)});
    }
    return records;
}

} // namespace qmtest
