/*
 * Checks which texts parseAngleText accepts as a number and which it refuses by returning no
 * value. The separator is a point unless the caller passes another.
 */
#include "decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AngleText, AcceptsPlainDecimalNumbers) {
    struct Case {
        const char* text;
        float value;
    };
    // Values are compared exactly, so 33.3 must become the nearest float. 1e-50 is too small for a
    // float and becomes zero instead of failing.
    const Case cases[] = {{"33.3", 33.3f},   {"-400", -400.0f}, {" 45 ", 45.0f},
                          {"+7.5", 7.5f},    {"1e2", 100.0f},   {"-2.5E-1", -0.25f},
                          {".5", 0.5f},      {"5.", 5.0f},      {"0", 0.0f},
                          {"\t12\t", 12.0f}, {"1e-50", 0.0f},   {"3.4e38", 3.4e38f},
                          {"000090", 90.0f}, {"1E+1", 10.0f}};
    for (const auto& c : cases) {
        const auto v = qm::parseAngleText(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Negative zero equals zero in a comparison, so only signbit shows that the sign survived.
    EXPECT_TRUE(std::signbit(*qm::parseAngleText("-1e-400")));
}

TEST(AngleText, RejectsEverythingElse) {
    // Too large is refused, unlike too small: -3.5e38 lies just past the float limit of about
    // 3.4028e38.
    const char* bad[] = {"",        "  ",
                         "abc",     "inf",
                         "-inf",    "nan",
                         "0x10",    "1,000",
                         "1.2.3",   "--1",
                         "+-1",     "1e",
                         "1e+",     "e5",
                         ".",       "-",
                         "12a",     "1 2",
                         "３３",    "1e400",
                         "-3.5e38", "100000000000000000000000000000000000000000",
                         "1_0"};
    for (const char* t : bad)
        EXPECT_FALSE(qm::parseAngleText(t).has_value()) << t;
}

TEST(AngleText, UsesTheLocaleSeparatorOnly) {
    EXPECT_EQ(*qm::parseAngleText("33,3", ","), 33.3f);
    EXPECT_FALSE(qm::parseAngleText("33.3", ",").has_value());
    EXPECT_FALSE(qm::parseAngleText("33,3", ".").has_value());
    // The literal is split because a hex escape would swallow the following 5.
    EXPECT_EQ(*qm::parseAngleText("1\xD9\xAB"
                                  "5",
                                  "\xD9\xAB"),
              1.5f); // a two-byte separator
}

} // namespace
