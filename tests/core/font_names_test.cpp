#include "font_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> collapse(std::initializer_list<const char*> records) {
    std::vector<std::string> list;
    for (const char* r : records)
        qm::addFontRecord(list, r);
    return list;
}

TEST(FontRecords, RepeatsOfTheEntryJustBeforeAreSkipped) {
    using V = std::vector<std::string>;
    EXPECT_EQ(collapse({"A", "A", "A"}), (V{"A"}));
    EXPECT_EQ(collapse({"Arial", "arial", "ARIAL"}), (V{"Arial"}));
    EXPECT_EQ(collapse({"A", "B", "B", "C"}), (V{"A", "B", "C"}));
    EXPECT_EQ(collapse({"@MS Gothic", "@MS Gothic", "MS Gothic"}), (V{"@MS Gothic", "MS Gothic"}));
}

TEST(FontRecords, AFamilyComingBackIsListedAgainAndSortsBesideItself) {
    auto list = collapse({"A", "B", "A"});
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "A"}));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"A", "A", "B"}));
    // Only the first occurrence counts: after A B A, a fourth A is listed too.
    EXPECT_EQ(collapse({"A", "B", "A", "A"}).size(), 4u);
}

TEST(FontRecords, NamesCompareWholeAndWithoutCase) {
    EXPECT_TRUE(qm::sameNameIgnoringCase("DejaVu Sans", "dejavu SANS"));
    EXPECT_FALSE(qm::sameNameIgnoringCase("DejaVu Sans", "DejaVu Sans Mono"));
    EXPECT_FALSE(qm::sameNameIgnoringCase("DejaVu", "DejaVu "));
    EXPECT_TRUE(qm::sameNameIgnoringCase("Ärger", "ärger"));
    EXPECT_TRUE(qm::sameNameIgnoringCase("ＭＳ ゴシック", "ｍｓ ゴシック"));
    EXPECT_FALSE(qm::sameNameIgnoringCase("ゴシック", "明朝"));
    EXPECT_FALSE(qm::sameNameIgnoringCase("\xC3", "\xC3\xA4")); // a cut sequence
}

} // namespace
