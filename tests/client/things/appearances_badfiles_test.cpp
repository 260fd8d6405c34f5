/*
 * Feeds broken catalogues and appearance files to g_things.loadAppearances and checks that each
 * one is refused with the right error. A table holds the cases, and each spoils one aspect of
 * otherwise good input through its make function. The test first loads a good set, then runs the
 * cases one after another without reloading it. What the good set left in g_things and
 * g_spriteAppearances must therefore survive every failure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/appearancetest.h"

using namespace assetgen;
using namespace Krv;

namespace {

struct BadCase
{
    // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
    const char* name;
    // Fills the catalogue text and the appearance bytes of the case's own directory.
    std::function<void(std::string& catalogue, pba::Appearances& appearances, std::string& appearanceBytes)> make;
    // Compared with ends_with, so the text before it in the line is free to vary.
    const char* error; // the end of the logged line
};

const char* const GoodCatalogue = R"([{"type":"appearances","file":"appearances.dat"}])";

// The default id 100 is that of the good item loaded first, so a bad file that got through would
// replace it and be noticed.
pba::Appearance& item(pba::Appearances& set, uint32_t id = 100)
{
    pba::Appearance& appearance = *set.add_object();
    appearance.set_id(id);
    return appearance;
}

// The shape lists columns, rows, a third pattern count, layers and then animation phases, as the
// error texts of the cases show.
void oneGroup(pba::Appearances& set, const GroupShape& shape)
{
    addFrameGroup(item(set), shape, {1});
}

const std::vector<BadCase>& badCases()
{
    // Built once and shared. In the case of the huge id, the comma expression first adds the item
    // with id 4000000000 and then passes the same set on, so oneGroup adds a valid item after it.
    static const std::vector<BadCase> cases{
        {"no catalogue", [](std::string& c, auto&, auto&) { c.clear(); }, "not found"},
        {"catalogue not JSON", [](std::string& c, auto&, auto&) { c = "[{\"type\":"; }, "expected '[', '{', or a literal"},
        {"catalogue followed by a zero byte and more", [](std::string& c, auto&, auto&) { c += std::string(1, '\0') + "]"; },
         "syntax error: a zero byte in the text"},
        {"catalogue not a list", [](std::string& c, auto&, auto&) { c = "{}"; }, "the catalogue is not a list"},
        {"entry without a type", [](std::string& c, auto&, auto&) { c = R"([{"file":"x"}])"; }, "key 'type' not found"},
        {"file name not a text",
         [](std::string& c, auto&, auto&) { c = R"([{"type":"appearances","file":7}])"; }, "type must be string, but is number"},
        {"negative sprite id",
         [](std::string& c, auto&, auto&) {
             c = R"([{"type":"appearances","file":"appearances.dat"},
                     {"type":"sprite","file":"s","spritetype":0,"firstspriteid":-5,"lastspriteid":3}])";
         },
         "catalogue value 'firstspriteid' of -5 is out of range"},
        {"sprite id beyond 32 bits",
         [](std::string& c, auto&, auto&) {
             // 5000000000 is above 4294967295, the largest 32-bit value, and must be refused
             // rather than cut down to some other id.
             c = R"([{"type":"appearances","file":"appearances.dat"},
                     {"type":"sprite","file":"s","spritetype":0,"firstspriteid":1,"lastspriteid":5000000000}])";
         },
         "catalogue value 'lastspriteid' of 5000000000 is out of range"},
        {"negative sprite type",
         [](std::string& c, auto&, auto&) {
             c = R"([{"type":"appearances","file":"appearances.dat"},
                     {"type":"sprite","file":"s","spritetype":-1,"firstspriteid":1,"lastspriteid":3}])";
         },
         "catalogue value 'spritetype' of -1 is out of range"},
        {"appearance file missing", [](std::string& c, auto&, std::string& bytes) { bytes = "missing"; }, "not found"},
        {"appearance file truncated",
         [](std::string&, pba::Appearances& a, std::string& bytes) {
             addAppearance(*a.mutable_object(), 100, 5).set_name("a long enough name");
             // Bytes set here are written as they are, in place of the serialised set. With the
             // last 4 missing, the object's length prefix promises more than the file holds.
             bytes = a.SerializeAsString();
             bytes.resize(bytes.size() - 4);
         },
         "Couldn't parse appearances lib."},
        {"appearance file of garbage", [](std::string&, auto&, std::string& bytes) { bytes = "\x0f\xff\xff\xff"; },
         "Couldn't parse appearances lib."},
        {"huge appearance id", [](std::string&, pba::Appearances& a, auto&) { oneGroup((item(a, 4000000000u), a), {}); },
         "appearance id 4000000000 in category 0 is above 65535"},
        {"pattern count of 0", [](std::string&, pba::Appearances& a, auto&) { oneGroup(a, {0, 1, 1, 1}); },
         "a frame group has 0 pattern columns, not 1 to 255"},
        {"no sprite info", [](std::string&, pba::Appearances& a, auto&) { item(a).add_frame_group(); },
         "a frame group has 0 pattern columns, not 1 to 255"},
        {"layers of 0", [](std::string&, pba::Appearances& a, auto&) { oneGroup(a, {1, 1, 1, 0}); },
         "a frame group has 0 layers, not 1 to 255"},
        {"pattern count above a byte", [](std::string&, pba::Appearances& a, auto&) { oneGroup(a, {1, 256, 1, 1}); },
         "a frame group has 256 pattern rows, not 1 to 255"},
        {"product beyond 32 bits",
         [](std::string&, pba::Appearances& a, auto&) { oneGroup(a, {255, 255, 255, 255, 2}); },
         "a thing type has more than 4096 sprites"},
        {"too many sprites", [](std::string&, pba::Appearances& a, auto&) { oneGroup(a, {16, 16, 16, 1, 2}); },
         "a thing type has more than 4096 sprites"},
        {"maxima of different groups",
         [](std::string&, pba::Appearances& a, auto&) {
             // Each group alone is small, but the largest columns and rows of both are combined:
             // 64 * 64 = 4096 is just the limit, and the phases of the two groups add up and take
             // it beyond.
             pba::Appearance& outfit = item(a);
             addFrameGroup(outfit, {64, 1, 1, 1}, {});
             addFrameGroup(outfit, {1, 64, 1, 1}, {});
         },
         "a thing type has more than 4096 sprites"},
        {"too many phases",
         [](std::string&, pba::Appearances& a, auto&) {
             // The phases of all groups are summed: 200 + 100 = 300 is above 255, though each
             // group would pass alone. 300 sprites stay below the limit of 4096, so only the phase
             // check can refuse it.
             pba::Appearance& effect = item(a);
             addFrameGroup(effect, {1, 1, 1, 1, 200}, {});
             addFrameGroup(effect, {1, 1, 1, 1, 100}, {});
         },
         "a thing type has more than 255 animation phases"},
    };
    return cases;
}

// Adds nothing to its base; it gives the test a suite name of its own.
class AppearancesBadFilesTest : public AppearanceTest
{};

} // namespace

TEST_F(AppearancesBadFilesTest, BadFilesLogAndChangeNothing)
{
    catalogue.sprite("good.lzma", 0, 1, 144);
    addAppearance(*appearances.mutable_object(), 100, 7);
    ASSERT_TRUE(load());
    // Keeps the good type itself, so the check in the loop is for the same object and not for an
    // equal copy.
    const ThingTypePtr good = g_things.getThingTypes(ThingCategoryItem).at(100);

    int index = 0;
    for(const BadCase& bad : badCases()) {
        SCOPED_TRACE(bad.name);
        // Each case has its own directory: the catalogue is cached per path.
        const std::string dir = "case" + std::to_string(index++) + "/";
        // Everything starts out good or empty, and make changes only what its case needs.
        std::string catalogueText = GoodCatalogue;
        pba::Appearances set;
        std::string bytes;
        bad.make(catalogueText, set, bytes);
        // An emptied text means no catalogue file at all, which is how the first case gets its
        // "not found".
        if(!catalogueText.empty())
            write(dir + "catalog-content.json", catalogueText);
        // "missing" is a marker and never written. Empty bytes stand for the set that make filled,
        // so most cases need not serialise it themselves.
        if(bytes != "missing")
            write(dir + "appearances.dat", bytes.empty() ? set.SerializeAsString() : bytes);

        EXPECT_FALSE(g_things.loadAppearances("/" + dir, version));
        // An ASSERT, because back() on an empty list would be undefined.
        ASSERT_FALSE(errors().empty());
        const std::string line = errors().back();
        EXPECT_TRUE(line.starts_with("Failed to load '/" + dir + "' (Appearances): ")) << line;
        EXPECT_TRUE(line.ends_with(bad.error)) << line;

        // Ids 0 to 100 make 101 entries; a larger id let in would lengthen the list.
        EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 101u);
        EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).at(100), good);
        EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 145);
        // Still the directory of the good load, so the failed one has not been taken over even in
        // part.
        EXPECT_EQ(g_spriteAppearances.getPath(), "/assets/");
        EXPECT_TRUE(g_things.getNullThingType()->isNull());
    }
}
