/*
 * Outside Windows, compares the families GetSystemFonts returns with those fc-list prints; a
 * family missing from ours fails, an extra one does not.
 */
#include "system_fonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

#ifndef _WIN32
// Every family `fc-list : family` reports (first name of each) is in the list.
TEST(SystemFonts, FontconfigListsWhatFcListReports) {
    std::vector<std::string> ours;
    qm::PlatformExtensions().GetSystemFonts(ours);
    ASSERT_FALSE(ours.empty());
    const std::set<std::string> have(ours.begin(), ours.end());

    FILE* p = popen("fc-list : family", "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> reported;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // fc-list puts a family's several names on one line with commas; "A,B" is looked up as
        // "A".
        const auto comma = s.find(',');
        if (comma != std::string::npos) s.resize(comma);
        if (!s.empty()) reported.insert(s);
    }
    // popen succeeds even if the shell cannot find fc-list; that shows here, as a non-zero exit
    // status.
    ASSERT_EQ(pclose(p), 0);
    ASSERT_FALSE(reported.empty());
    for (const auto& f : reported)
        EXPECT_TRUE(have.count(f)) << f;
}
#endif

} // namespace
