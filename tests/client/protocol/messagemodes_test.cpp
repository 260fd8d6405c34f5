/*
 * Checks the two-way translation between the client's message modes and the server's codes, which
 * depends on the protocol version. Both tests walk a table and rebuild the map before each lookup,
 * because both directions read the map that the last build left behind. A mode or code without a
 * partner comes back as 255.
 */
#include <gtest/gtest.h>

#include "client/protocol/messagemodes.h"

namespace {

struct ModeCase
{
    uint16_t protocolVersion;
    uint8_t mode;
    uint8_t code; // 255: absent
};

} // namespace

TEST(MessageModes, ModesTranslateToTheCodeOfTheirProtocolBand)
{
    const ModeCase cases[]{
        {740, 4, 4},     {740, 5, 4},     {740, 14, 11},   {740, 15, 11},   {740, 6, 255},   {839, 45, 25},
        {840, 4, 6},     {860, 5, 6},     {850, 14, 14},   {850, 15, 14},   {850, 51, 5},    {861, 4, 6},
        {899, 15, 11},   {899, 47, 255},  {900, 42, 42},   {1035, 43, 255}, {1036, 11, 12},  {1040, 42, 43},
        {1041, 38, 49},  {1054, 41, 255}, {1054, 42, 255}, {1041, 51, 10},  {1055, 50, 20},  {1055, 51, 10},
        {1055, 19, 21},  {1100, 56, 52},  {1100, 57, 255}, {1100, 255, 255}, {739, 0, 255},
    };
    for(const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.protocolVersion << " mode " << int(c.mode));
        buildMessageModesMap(c.protocolVersion);
        EXPECT_EQ(translateMessageModeToServer(c.mode), c.code);
    }
}

// At 740 the modes 14 and 15 both translate to code 11, so code 11 comes back as 14, the lower
// one.
TEST(MessageModes, CodesTranslateBackToTheLowerOfTheModesThatShareThem)
{
    const ModeCase cases[]{
        {740, 4, 4}, {740, 14, 11}, {850, 4, 6}, {1041, 38, 49}, {1055, 50, 20}, {1055, 51, 10},
        {1055, 255, 99}, {1055, 255, 255}, {739, 255, 0},
    };
    for(const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.protocolVersion << " code " << int(c.code));
        buildMessageModesMap(c.protocolVersion);
        EXPECT_EQ(translateMessageModeFromServer(c.code), c.mode);
    }
}
