/*
 * Feeds lists of font names record by record to addFontRecord and checks which of them stay, then
 * holds FontRecordList to the same answers. addFontRecord, pinned down by the small cases first,
 * is the reference for the linear list. In the same way sameNameIgnoringCase is tested by itself
 * and then serves as the measure for foldedNameKey.
 */
#include "font_names.h"
#include "font_records.h"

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
    // The spelling that came first is the one kept; later ones in other letter cases leave no
    // trace.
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

// The linear list gives exactly what the rule as it reads gives: the cases above, and
// 10,000 generated records.
TEST(FontRecords, TheLinearListMatchesTheRuleAsItReads) {
    // By the first-occurrence rule the sixth case turns eight records into seven entries: the
    // second B goes, since the first B is the last entry then, but once A has come back, a, B, b
    // and b are all listed.
    const std::vector<std::vector<std::string>> cases = {
        {"A", "A", "A"},
        {"A", "B", "A"},
        {"A", "B", "A", "A"},
        {"Arial", "arial", "ARIAL"},
        {"@MS Gothic", "@MS Gothic", "MS Gothic"},
        {"A", "B", "B", "A", "a", "B", "b", "b"},
        qmtest::generatedFontRecords(10000),
    };
    for (const auto& records : cases) {
        std::vector<std::string> reference;
        qm::FontRecordList linear;
        for (const auto& r : records) {
            qm::addFontRecord(reference, r);
            linear.add(r);
        }
        EXPECT_EQ(linear.names(), reference) << records.size() << " records";
        if (records.size() == 10000) {
            EXPECT_LT(reference.size(), records.size()); // the runs were folded
            // Runs have at most four records, so a list near or under a quarter would have lost
            // families and not just repeats.
            EXPECT_GT(reference.size(), records.size() / 4);
        }
    }
}

TEST(FontRecords, EntriesAlreadyInTheListCountAsTheRuleSeesThem) {
    for (const std::vector<std::string>& start :
         {std::vector<std::string>{"B", "A"}, std::vector<std::string>{"A", "a"}}) {
        std::vector<std::string> reference = start;
        qm::FontRecordList linear;
        linear.startWith(start);
        // From B, A the first two records are skipped and B and A are added, giving B A B A. From
        // A, a all four are added: the first A sits at index 0, not at the end, although the last
        // entry has the same name.
        for (const char* r : {"A", "a", "B", "A"}) {
            qm::addFontRecord(reference, r);
            linear.add(r);
        }
        EXPECT_EQ(linear.names(), reference);
    }
}

TEST(FontRecords, TheFoldedKeyIsEqualExactlyWhenTheNamesAre) {
    const std::vector<std::string> names = {
        "DejaVu Sans",   "dejavu SANS",   "DejaVu", "Ärger",    "ärger",
        "ＭＳ ゴシック", "ｍｓ ゴシック", "\xC3",   "\xC3\xA4", ""};
    for (const auto& a : names)
        for (const auto& b : names)
            EXPECT_EQ(qm::foldedNameKey(a) == qm::foldedNameKey(b), qm::sameNameIgnoringCase(a, b))
                << a << " / " << b;
}
