/*
 * Parses inline markup into runs of text that each carry a colour, a size and a bold flag, and
 * checks what is left as plain text when a tag is not valid. Open tags nest, so a run takes the
 * styles of all the tags around it and a closing tag brings back the style from before its
 * opening.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kGreen = Color::FromRGBA8(0x00, 0xE0, 0x31);
const Color kRed = Color::FromRGBA8(0xFF, 0x00, 0x00);

TEST(RichTextTest, StylesNestAndClose) {
    auto runs = RichText::Parse("Get <color='#00E031'>10 <size=60>gems</size> now</color>!", kWhite, 40, false);
    std::vector<RichRun> expected = {
        {"Get ", kWhite, 40, false}, {"10 ", kGreen, 40, false}, {"gems", kGreen, 60, false},
        {" now", kGreen, 40, false}, {"!", kWhite, 40, false},
    };
    EXPECT_EQ(runs, expected);

    // The colour may also be written without quotes, and B stays bold because the inner tag
    // changes only the colour.
    auto bold = RichText::Parse("<b>A<color=#FF0000>B</color></b>C", kWhite, 30, false);
    std::vector<RichRun> expectedBold = {{"A", kWhite, 30, true}, {"B", kRed, 30, true}, {"C", kWhite, 30, false}};
    EXPECT_EQ(bold, expectedBold);
}

TEST(RichTextTest, WhatIsNotOurMarkupStaysText) {
    struct Case {
        const char* input;
        const char* plain;
    } cases[] = {
        {"a <i>b</i> c", "a <i>b</i> c"},                   // unknown tags
        {"x < y > z", "x < y > z"},                         // comparisons
        {"</color>left", "</color>left"},                   // closing with nothing open
        {"<color='#GG0000'>bad</color>", "<color='#GG0000'>bad</color>"},  // not a colour
        {"<size=abc>t</size>", "<size=abc>t</size>"},      // not a size
        {"open <color='#FF0000'>to the end", "open to the end"},  // never closed: styled to the end
        {"<b>crossed<color=red>x</b></color>", "crossedx</b>"},  // </b> inside a colour is text
        {"tail <", "tail <"},
        {"Line 1\nLine 2", "Line 1\nLine 2"},
    };
    // In the crossed case the colour is the innermost open tag, so </b> is kept as text, </color>
    // then closes the colour, and the bold simply runs to the end.
    for (const auto& c : cases) EXPECT_EQ(RichText::Strip(c.input), c.plain) << c.input;
}

TEST(RichTextTest, ColourForms) {
    Color c;
    EXPECT_TRUE(RichText::ParseColor("'#00E031'", c));
    EXPECT_EQ(c, kGreen);
    EXPECT_TRUE(RichText::ParseColor("\"#FF000080\"", c));
    // Eight digits carry alpha last: 0x80 is 128 of 255.
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(RichText::ParseColor("red", c));
    EXPECT_FALSE(RichText::ParseColor("#12345", c));
    EXPECT_FALSE(RichText::ParseColor("nocolour", c));
}

}  // namespace
