/*
 * Checks the colour table entry by entry: its size, its ends, the order and spelling of the names,
 * and opaque values. A few lookups by name follow.
 */
#include "named_colors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(NamedColors, HoldsTheCssKeywordsInOrderThenNull) {
    const auto& c = qm::kNamedColors;
    // 147 colours at indexes 0 to 146, then Null at 147, which the loop leaves out because its
    // value is 0 and not opaque.
    ASSERT_EQ(c.size(), 148u);
    EXPECT_STREQ(c.front().name, "Aliceblue");
    EXPECT_EQ(c.front().value, 0xFFF0F8FFu);
    EXPECT_STREQ(c[146].name, "Yellowgreen");
    EXPECT_EQ(c[146].value, 0xFF9ACD32u);
    EXPECT_STREQ(c.back().name, "Null");
    EXPECT_EQ(c.back().value, 0u);
    for (std::size_t i = 0; i + 1 < 147; ++i) {
        EXPECT_LT(std::string(c[i].name), std::string(c[i + 1].name));
        EXPECT_EQ(c[i].value >> 24, 0xFFu) << c[i].name; // opaque
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c[i].name[0])));
        for (const char* p = c[i].name + 1; *p; ++p)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(*p))) << c[i].name;
    }
    auto find = [&](const std::string& n) {
        for (const auto& e : c)
            if (n == e.name) return e.value;
        // Marks a name not found; 0 would not do, as it is Null's value.
        return 1u;
    };
    EXPECT_EQ(find("Gray"), 0xFF808080u);
    EXPECT_EQ(find("Grey"), 0xFF808080u);
    EXPECT_EQ(find("Greenyellow"), qm::kGreenYellow);
    EXPECT_EQ(find("Rebeccapurple"), 1u); // CSS Level 4 only
}

} // namespace
