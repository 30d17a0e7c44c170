/*
 * Checks how floats are turned into text: numberText gives the full form, and shortAngleText and
 * longAngleText give forms of limited length. The worked examples run as one parameterized test,
 * and the later tests cover other decimal separators and the cutting of text.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct TextCase {
    float value;
    const char* text;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of TextCase.
// Failures then show the expected text instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.text;
}

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, PrintsFifteenSignificantDigitsOfTheExactFloat) {
    EXPECT_EQ(qm::numberText(GetParam().value), GetParam().text);
}

// Below 0.0001 the text switches to an exponent. 0.0001f does so too, because the nearest float is
// slightly smaller, while 2^-13 stays plain. At the upper end 1e15f is 999999986991104, 15 digits,
// and stays plain; 2^50 has 16 and gets an exponent. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, NumberTextTest,
    ::testing::Values(TextCase{4.398704528808594f, "4.39870452880859"}, TextCase{-45.0f, "-45"},
                      TextCase{33.3f, "33.2999992370605"},
                      TextCase{std::ldexp(1.0f, -13), "0.0001220703125"},
                      TextCase{std::ldexp(1.0f, -14), "6.103515625E-5"},
                      TextCase{std::ldexp(1.0f, 50), "1.12589990684262E15"},
                      TextCase{0.0001f, "9.99999974737875E-5"}, TextCase{0.0f, "0"},
                      TextCase{-0.0f, "0"}, TextCase{270.0f, "270"}, TextCase{-400.0f, "-400"},
                      TextCase{1e15f, "999999986991104"}, TextCase{1e16f, "1.00000002725642E16"},
                      TextCase{0.001f, "0.00100000004749745"}, TextCase{9999999.0f, "9999999"},
                      TextCase{std::ldexp(1.0f, -20), "9.5367431640625E-7"},
                      TextCase{std::numeric_limits<float>::infinity(), "INF"},
                      TextCase{-std::numeric_limits<float>::infinity(), "-INF"},
                      TextCase{std::numeric_limits<float>::quiet_NaN(), "NAN"},
                      TextCase{std::numeric_limits<float>::max(), "3.40282346638529E38"},
                      TextCase{std::numeric_limits<float>::denorm_min(), "1.40129846432482E-45"}));

TEST(NumberText, UsesTheLocaleDecimalSeparator) {
    EXPECT_EQ(qm::numberText(33.3f, ","), "33,2999992370605");
    EXPECT_EQ(qm::numberText(std::ldexp(1.0f, -14), ","), "6,103515625E-5");
}

TEST(AngleTexts, ShortIsThreeCharactersAndLongIsSix) {
    struct Case {
        float v;
        const char* shortText;
        const char* longText;
    };
    // The texts are cut, never rounded: 33.2999992370605 gives 33. and 33.299. The sign and the
    // separator count as characters, so -400 is shortened to -40.
    const Case cases[] = {{4.398704528808594f, "4.3", "4.3987"},
                          {-45.0f, "-45", "-45"},
                          {33.3f, "33.", "33.299"},
                          {0.0f, "0", "0"},
                          {-0.0f, "0", "0"},
                          {5.0f, "5", "5"},
                          {-9.0f, "-9", "-9"},
                          {135.0f, "135", "135"},
                          {12.5f, "12.", "12.5"},
                          {-400.0f, "-40", "-400"},
                          {std::numeric_limits<float>::infinity(), "INF", "INF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(qm::shortAngleText(c.v), c.shortText) << c.v;
        EXPECT_EQ(qm::longAngleText(c.v), c.longText) << c.v;
    }
}

// The three characters kept from 12.5 take four bytes here; a cut after three bytes would leave
// half a separator.
TEST(AngleTexts, CountCharactersNotBytesWithAWideSeparator) {
    // U+066B ARABIC DECIMAL SEPARATOR is two bytes in UTF-8.
    EXPECT_EQ(qm::shortAngleText(12.5f, "\xD9\xAB"), "12\xD9\xAB");
    // A text shorter than the limit comes back whole.
    EXPECT_EQ(qm::leadingChars("ab", 6), "ab");
}

} // namespace
