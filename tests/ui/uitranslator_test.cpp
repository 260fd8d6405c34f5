/*
 * Pins the numbers that layout words translate to, with tables of words and results run through
 * the translators. The fallback for an unknown word differs: 0 for alignments, focus policies and
 * edges, -1 for states, and the top-left corner for placements.
 */
#include <gtest/gtest.h>

#include "ui/uitranslator.h"

namespace {

struct Word
{
    const char* text;
    int expected;
};

// The results are sums of bits: TopLeft is 5 = 1 + 4, and a lone left is 33 = 1 + 32, the edge
// plus centring on the other axis.
TEST(UITranslatorTest, AlignmentWordsIgnoreCaseAndSpaces)
{
    for(const Word& word : {Word{"TopLeft", 5}, Word{"top right", 6}, Word{"bottomleft", 9}, Word{"BottomRight", 10},
                            Word{"left", 33}, Word{"right", 34}, Word{"top", 20}, Word{"bottom", 24},
                            Word{" Center ", 48}, Word{"middle", 0}, Word{"top-left", 0}})
        EXPECT_EQ(Fw::translateAlignment(word.text), word.expected) << word.text;
}

// Spaces are not stripped here, so " center" is an unknown word and gives 5, not 48.
TEST(UITranslatorTest, PlacementWordsDefaultToTheTopLeftCorner)
{
    for(const Word& word : {Word{"auto", 0}, Word{"", 0}, Word{"Top-Left", 5}, Word{"center-right", 34},
                            Word{"bottom-center", 24}, Word{"middle", 48}, Word{"sideways", 5}, Word{" center", 5}})
        EXPECT_EQ(Fw::translatePlacement(word.text), word.expected) << word.text;
}

TEST(UITranslatorTest, StatesFocusPoliciesAndEdges)
{
    for(const Word& word : {Word{"hover", 4}, Word{" Disabled ", 16}, Word{"mobile", 8192}, Word{"alternate", 1024},
                            Word{"hovered", -1}, Word{"", -1}})
        EXPECT_EQ(Fw::translateState(word.text), word.expected) << word.text;
    for(const Word& word : {Word{" First", 1}, Word{"LAST", 2}, Word{"none", 0}, Word{"middle", 0}})
        EXPECT_EQ(Fw::translateAutoFocusPolicy(word.text), word.expected) << word.text;
    for(const Word& word : {Word{"Top", 1}, Word{"bottom", 2}, Word{"left", 3}, Word{"right", 4},
                            Word{"vertical Center", 5}, Word{"horizontalCenter", 6}, Word{"centerIn", 0}})
        EXPECT_EQ(Fw::translateAnchorEdge(word.text), word.expected) << word.text;
}

} // namespace
