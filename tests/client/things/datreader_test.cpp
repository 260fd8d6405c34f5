/*
 * Writes dat files byte by byte with a chosen layout and checks what g_things reads back from
 * them. The path is the same in most tests: build DatThing records in four lists, let load() write
 * them and read them with the features of that layout, then look the types up by id. Writer and
 * reader must agree on the layout, because the records follow one another without a gap and one
 * misread size shifts the rest. Bad input is tested as well: it must leave an error line and the
 * lists that were loaded before.
 */
#include <gtest/gtest.h>

#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "support/assettestenv.h"
#include "support/datwriter.h"

using namespace Krv;
using namespace assetgen;

namespace {

// Derives the reader's version and features from the layout the file was written with, so the two
// cannot drift apart. Signed displacement is a separate argument because it changes how the bytes
// are interpreted, not how many there are.
AssetVersion versionFor(const DatLayout& layout, bool signedDisplacement = false)
{
    AssetVersion version;
    version.clientVersion = layout.clientVersion;
    version.features.setFeature(GameCreatureFrameGroups, layout.frameGroups);
    version.features.setFeature(GameAnimationRecords, layout.animationRecords);
    version.features.setFeature(GameSpriteIds32Bit, layout.wideSpriteIds);
    version.features.setFeature(GameSignedDisplacement, signedDisplacement);
    return version;
}

// Builds the data of a market attribute. The order of the fields is the order in the file:
// category, trade id, show id, name, vocations, level.
std::string marketData(uint16_t category, uint16_t tradeAs, uint16_t showAs, const std::string& name, uint16_t vocations, uint16_t level)
{
    return ByteWriter{}.u16(category).u16(tradeAs).u16(showAs).str(name).u16(vocations).u16(level).bytes;
}

class DatReaderTest : public AssetTest
{
protected:
    // g_things is global and outlives each test, so it is started fresh here and unloaded again in
    // TearDown(), before the base fixture is taken down.
    void SetUp() override
    {
        AssetTest::SetUp();
        g_things.init();
    }
    void TearDown() override
    {
        g_things.unload();
        AssetTest::TearDown();
    }

    // The four lists are items, creatures, effects and missiles, in this order. Item ids start at
    // 100 and the others at 1, so things[0][0] is item 100 and things[1][0] is creature 1. Each
    // call overwrites things.dat; the reader adds the extension itself.
    bool load(const std::array<std::vector<DatThing>, 4>& things, const DatLayout& layout, bool signedDisplacement = false)
    {
        write("things.dat", writeDat(0x4a10c0de, things, layout));
        return g_things.loadDat("/things", versionFor(layout, signedDisplacement));
    }

    // An unknown id gives the null type and not a null pointer, so the result can be dereferenced.
    const ThingType& item(uint16_t id) { return *g_things.getThingType(id, ThingCategoryItem); }
};

} // namespace

// Each band numbers its attributes differently; a raw byte must land on the right attribute and
// carry that attribute's data (a wrong size shifts every later record).
TEST_F(DatReaderTest, AttributeTranslationOfEachVersionBand)
{
    // The same byte changes its meaning with the version. Byte 8 is writable at 900 and 1100 but
    // chargeable at 800, where writable is 9; byte 7 is writable at 750 and multi-use at 700.
    const struct
    {
        uint16_t version;
        uint8_t raw;
        ThingAttr meaning;
        std::string data;
    } cases[] = {
        {1100, 16, ThingAttrNoMoveAnimation, ""},   {1100, 35, ThingAttrDefaultAction, u16Data(3)},
        {1100, 254, ThingAttrUsable, ""},            {1100, 20, ThingAttrHookEast, ""},
        {1100, 8, ThingAttrWritable, u16Data(80)},    {1100, 34, ThingAttrMarket, marketData(1, 2, 3, "x", 4, 5)},
        {900, 8, ThingAttrWritable, u16Data(80)},     {900, 21, ThingAttrLight, u16Data(7, 200)},
        {800, 8, ThingAttrChargeable, ""},           {800, 9, ThingAttrWritable, u16Data(80)},
        {800, 13, ThingAttrNotWalkable, ""},         {760, 23, ThingAttrFloorChange, ""},
        {760, 24, ThingAttrDisplacement, u16Data(4, 5)}, {750, 5, ThingAttrMultiUse, ""},
        {750, 6, ThingAttrForceUse, ""},             {750, 7, ThingAttrWritable, u16Data(80)},
        {750, 16, ThingAttrLight, u16Data(7, 200)},   {750, 17, ThingAttrFloorChange, ""},
        {750, 20, ThingAttrDisplacement, ""},        {750, 28, ThingAttrAnimateAlways, ""},
        {750, 0, ThingAttrGround, u16Data(150)},      {700, 7, ThingAttrMultiUse, ""},
        {700, 24, ThingAttrDisplacement, ""},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " byte " << int(c.raw));
        // Only the version is set; the other layout fields keep their defaults, so the rows differ
        // in nothing but the translation.
        DatLayout layout{c.version};
        // A ground attribute after the translated one shows that its data was read exactly.
        const uint8_t groundByte = 0;
        std::array<std::vector<DatThing>, 4> things;
        // Had the reader taken too few or too many data bytes, the ground speed would not come out
        // as 321. In the row whose byte is itself 0, ground is written twice, 150 and then 321,
        // and the later one wins.
        things[0].push_back(DatThing{}.attr(c.raw, c.data).attr(groundByte, u16Data(321)));
        ASSERT_TRUE(load(things, layout));
        const ThingType& type = item(100);
        EXPECT_EQ(type.getGroundSpeed(), 321);
        // Some attributes have no flag bit. For those rows the ground speed read after them is the
        // main evidence.
        if(thingAttrToFlag(c.meaning) != 0) {
            EXPECT_TRUE(type.hasAttribute(c.meaning));
        }
        if(c.meaning == ThingAttrDisplacement) {
            // From 755 on the displacement is read from the file, as in the 760 row with 4 and 5.
            // The 750 and 700 rows carry no data and get the fixed 8, 8.
            EXPECT_EQ(type.getDisplacement(), c.version >= 755 ? Point(4, 5) : Point(8, 8));
        }
    }
}

TEST_F(DatReaderTest, CategoriesValuesAndEvent)
{
    // The handler has to exist before the load, as it is called during it; it receives the full
    // path with the extension.
    runLua("g_things = { onLoadDat = function(name) loadedDat = name end }");
    // No frame groups and no animation records, but 32-bit sprite ids, which the ids from 70000 on
    // need since 16 bits end at 65535.
    const DatLayout layout{1100, false, false, true};
    std::array<std::vector<DatThing>, 4> things;
    DatThing sword;
    // Several values are wider than what is kept, to show the cut: 0x0105 gives light intensity 5,
    // 0x01d7 gives colour 0xd7 and 0x0102 gives default action 2. The displacement 0xfffc is -4
    // only because load() is called with signed displacement.
    sword.attr(34, marketData(7, 3300, 3301, "magic sword", 0x0f, 80))
        .attr(22, u16Data(0x0105, 0x01d7))
        .attr(25, u16Data(0xfffc, 3))
        .attr(35, u16Data(0x0102))
        .attr(33, u16Data(6));
    // Width 2, height 1, real size 64, 2 layers and 3 x patterns, the rest 1. That makes 2 * 1 * 2
    // * 3 = 12 sprites, the number the loop below adds.
    sword.groups[0] = DatGroup{0, 2, 1, 64, 2, 3, 1, 1, 1, {}, {}};
    for(uint32_t i = 0; i < 12; ++i)
        sword.groups[0].sprites.push_back(70000 + i);
    things[0] = {sword, DatThing{}.attr(5).attr(35, u16Data(2))};
    things[1] = {DatThing{}, DatThing{}};
    things[2] = {DatThing{}};
    things[3] = {DatThing{}.attr(28), DatThing{}, DatThing{}};
    ASSERT_TRUE(load(things, layout, true));

    EXPECT_TRUE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getDatSignature(), 0x4a10c0deu);
    // The revision is the low 16 bits of the signature 0x4a10c0de.
    EXPECT_EQ(g_things.getContentRevision(), 0xc0de);
    EXPECT_EQ(luaGlobalString("loadedDat"), "/things.dat");
    // Two items take ids 100 and 101, so the list has 102 entries. The other lists have one more
    // entry than records, for the unused id 0.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 102u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryCreature).size(), 3u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryEffect).size(), 2u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryMissile).size(), 4u);
    EXPECT_TRUE(g_things.getThingTypes(ThingCategoryItem)[99]->isNull());

    const ThingType& type = item(100);
    EXPECT_FALSE(type.isNull());
    EXPECT_EQ(type.getId(), 100);
    EXPECT_EQ(type.getCategory(), ThingCategoryItem);
    EXPECT_TRUE(type.isMarketable());
    EXPECT_EQ(type.getMarketData().name, "magic sword");
    EXPECT_EQ(type.getMarketData().category, 7);
    EXPECT_EQ(type.getMarketData().tradeAs, 3300);
    EXPECT_EQ(type.getMarketData().showAs, 3301);
    EXPECT_EQ(type.getMarketData().restrictVocation, 0x0f);
    EXPECT_EQ(type.getMarketData().requiredLevel, 80);
    EXPECT_EQ(type.getLight().intensity, 5);
    EXPECT_EQ(type.getLight().color, 0xd7);
    EXPECT_EQ(type.getDisplacement(), Point(-4, 3));
    EXPECT_EQ(type.getDefaultAction(), 2);
    EXPECT_EQ((type.getFlags() >> 44) & 1, 1u);
    EXPECT_EQ(type.getClothSlot(), 6);
    EXPECT_EQ(type.getSize(), Size(2, 1));
    EXPECT_EQ(type.getRealSize(), 64);
    EXPECT_EQ(type.getLayers(), 2);
    EXPECT_EQ(type.getNumPatternX(), 3);
    EXPECT_EQ(type.getAnimationPhases(), 1);
    EXPECT_EQ(type.getTextureData().size(), 1u);
    ASSERT_EQ(type.getSprites().size(), 12u);
    // Width runs fastest, then height, layer and pattern. For x tile 1, layer 1 and x pattern 2
    // the index is (2 * 2 + 1) * 2 + 1 = 11, the last of the twelve.
    EXPECT_EQ(type.getSprites()[type.getSpriteIndex(1, 0, 1, 2, 0, 0, 0)], 70000u + 11);
    // A frame index counts layers and patterns without tiles: 2 * 2 + 1 = 5.
    EXPECT_EQ(type.getFrameIndex(1, 2, 0, 0), 5u);

    EXPECT_TRUE(item(101).isStackable());
    EXPECT_EQ(g_things.getThingType(1, ThingCategoryMissile)->getCategory(), ThingCategoryMissile);
    EXPECT_TRUE(g_things.getThingType(1, ThingCategoryMissile)->isAnimateAlways());
    EXPECT_EQ(g_things.findThingTypeByAttr(ThingAttrAnimateAlways, ThingCategoryMissile).size(), 1u);
    // An attribute that no item carries gives an empty list and no error line, as the check at the
    // end confirms.
    EXPECT_TRUE(g_things.findThingTypeByAttr(ThingAttr(38), ThingCategoryItem).empty());
    // The item's own record has no other name, so this one comes from the market data.
    EXPECT_EQ(g_things.getCyclopediaItemName(100), "magic sword");
    EXPECT_TRUE(errors().empty());
}

TEST_F(DatReaderTest, CreatureFrameGroupsAreNormalisedToTheLargestSize)
{
    const DatLayout layout{1100, true, true, false};
    DatThing creature;
    // The idle group is a single 32 pixel tile, while the moving one is 2 x 2 tiles with two
    // phases and so has 2 * 2 * 2 = 8 sprites. Both must end up with the larger size.
    DatGroup idle{0, 1, 1, 32, 1, 1, 1, 1, 1, {}, {501}};
    DatGroup moving{1, 2, 2, 64, 1, 1, 1, 1, 2, {1, 300, -1, {{100, 200}, {50, 80}}}, {}};
    for(uint32_t i = 0; i < 8; ++i)
        moving.sprites.push_back(600 + i);
    creature.groups = {idle, moving};
    std::array<std::vector<DatThing>, 4> things;
    things[1] = {creature};
    // Items never read group counts, whatever the feature says.
    things[0] = {DatThing{}};
    ASSERT_TRUE(load(things, layout));

    const ThingType& type = *g_things.getThingType(1, ThingCategoryCreature);
    EXPECT_EQ(type.getSize(), Size(2, 2));
    EXPECT_EQ(type.getRealSize(), 64);
    EXPECT_EQ(type.getAnimationPhases(), 2); // the moving animator's phases
    EXPECT_EQ(type.getIdleAnimationPhases(), 1);
    // One idle phase and two moving ones.
    EXPECT_EQ(type.getTextureData().size(), 3u);
    // The idle group is widened to 2 x 2: its sprite 501 keeps the first place and the three added
    // tiles are 0. The moving sprites follow unchanged, so they start at index 4.
    const std::vector<uint32_t> expected{501, 0, 0, 0, 600, 601, 602, 603, 604, 605, 606, 607};
    EXPECT_EQ(type.getSprites(), expected);

    ASSERT_TRUE(type.getAnimator());
    // The idle group has a single phase, so there is nothing to animate.
    EXPECT_FALSE(type.getIdleAnimator());
    const Animator& animator = *type.getAnimator();
    EXPECT_FALSE(animator.isAsync());
    // The file holds 300 in a wider field; the low 8 bits leave 44.
    EXPECT_EQ(animator.getLoopCount(), int8_t(300 & 0xff));
    EXPECT_EQ(animator.getLoopType(), 1);
    EXPECT_EQ(animator.getStartPhase(), -1);
    // With a start phase of -1 the current phase is not fixed by the file, so only its upper bound
    // can be checked.
    EXPECT_LT(animator.getCurrentPhase(), 2);
    EXPECT_EQ(animator.getPhaseCount(), 2);
    // The smaller of the two phase minimums, 100 and 50.
    EXPECT_EQ(animator.getMinimumDuration(), 50);
    ASSERT_EQ(animator.getPhaseDurations().size(), 2u);
    EXPECT_EQ(animator.getPhaseDurations()[0], std::make_pair(uint16_t(100), uint16_t(200)));
}

TEST_F(DatReaderTest, GroupEdgeCases)
{
    // Two phases without animation records make no animator; a creature with no groups has nothing.
    const DatLayout layout{1100, true, false, false};
    DatThing animated;
    // The phase count comes from the group itself, so it is 2 even though no animator is made.
    animated.groups[0] = DatGroup{1, 1, 1, 32, 1, 1, 1, 1, 2, {}, {7, 8}};
    DatThing empty;
    // A group count of 0 is valid for a creature. Its sprites, textures and phase count are then
    // empty or 0, which code that divides by the phases has to expect.
    empty.groups.clear();
    std::array<std::vector<DatThing>, 4> things;
    things[1] = {animated, empty};
    ASSERT_TRUE(load(things, layout));

    const ThingType& first = *g_things.getThingType(1, ThingCategoryCreature);
    EXPECT_FALSE(first.getAnimator());
    EXPECT_EQ(first.getAnimationPhases(), 2);
    const ThingType& second = *g_things.getThingType(2, ThingCategoryCreature);
    EXPECT_TRUE(second.getSprites().empty());
    EXPECT_EQ(second.getAnimationPhases(), 0);
    EXPECT_TRUE(second.getTextureData().empty());
}

TEST_F(DatReaderTest, ItemCountBelowTheFirstIdAndTheAttributeLimit)
{
    // 254 attributes are the most a record may have; the bad files below show that one more is
    // refused.
    DatThing full;
    for(int i = 0; i < 254; ++i)
        full.attr(5);
    std::array<std::vector<DatThing>, 4> things;
    things[1] = {full};
    ASSERT_TRUE(load(things, DatLayout{}));
    // The file stores the last id and not the number of records, so an empty item list is written
    // as 99 and ids 0 to 99 exist as null types.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 100u); // count 99: no item record
    EXPECT_TRUE(g_things.getThingType(1, ThingCategoryCreature)->isStackable());
}

TEST_F(DatReaderTest, LookupsOfBadIdsAndCategories)
{
    // Id 0 means no thing and is not logged. Id 100 is past the end of a list that was never
    // loaded, so the next lookup gives the null type too but leaves an error line.
    EXPECT_TRUE(g_things.getThingType(0, ThingCategoryItem)->isNull());
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(g_things.getThingType(100, ThingCategoryItem)->isNull());
    // The raw lookup differs from getThingType(): for a bad category it returns a null pointer,
    // which the caller has to check.
    EXPECT_EQ(g_things.getRawThingType(5, ThingInvalidCategory), nullptr);
    EXPECT_EQ(g_things.getCyclopediaItemName(100), "");
    // One line for each of the last three lookups, in call order; the name lookup logs as well,
    // since it goes through an item id that does not exist.
    const std::vector<std::string> expected{"Invalid thing type client id 100 in category 0",
                                            "Invalid thing type client id 5 in category 4",
                                            "Invalid thing type client id 100 in category 0"};
    EXPECT_EQ(errors(), expected);
    // There is no list to return for an invalid category, so this call throws instead of logging.
    try {
        g_things.getThingTypes(ThingInvalidCategory);
        FAIL();
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "invalid thing type category 4");
    }
}

// A bad file is refused as a whole: one error line, the earlier lists stay.
TEST_F(DatReaderTest, BadFilesLogAndLoadNothing)
{
    const DatLayout layout{1100, true, false, true};
    std::array<std::vector<DatThing>, 4> good;
    good[0] = {DatThing{}.attr(5)};
    // Loads a good file first, so that there are earlier lists which each bad file could damage.
    ASSERT_TRUE(load(good, layout));
    const std::string goodFile = writeDat(1, good, layout);

    DatThing tooManyAttributes;
    for(int i = 0; i < 255; ++i)
        tooManyAttributes.attr(5);
    DatThing tooManySprites;
    // 8 * 8 tiles, 8 layers and 8 * 2 patterns make 8192 sprites, twice the limit.
    tooManySprites.groups[0] = DatGroup{0, 8, 8, 255, 8, 8, 2, 1, 1, {}, {}};
    // Small groups whose union would be 255 x 255 per frame.
    DatThing hugeUnion;
    // Each group alone has 255 sprites and passes, but the common size would be 255 x 255 = 65025
    // tiles. The limit must therefore be checked after the sizes are joined as well.
    hugeUnion.groups = {DatGroup{0, 255, 1, 255, 1, 1, 1, 1, 1, {}, {}}, DatGroup{1, 1, 255, 255, 1, 1, 1, 1, 1, {}, {}}};
    DatThing noEnd;
    // Without the marker the bytes that follow are taken for more attributes, until the data runs
    // out.
    noEnd.writeEndMarker = false;

    // Puts the bad creature behind the good item. The reader has then already read the item when
    // it fails, so a list replaced too early would be noticed.
    const auto withCreature = [&](const DatThing& creature) {
        std::array<std::vector<DatThing>, 4> things = good;
        things[1] = {creature};
        return writeDat(1, things, layout);
    };
    // The header cut ends inside the header, just after the 4-byte signature; the record cut lacks
    // no more than the last byte of the file.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "in file '/things.dat': read failed"},
        {"header cut", goodFile.substr(0, 7), "in file '/things.dat': read failed"},
        {"record cut", goodFile.substr(0, goodFile.size() - 1), "in file '/things.dat': read failed"},
        {"255 attributes", withCreature(tooManyAttributes), "corrupt data (id: 1, category: 1, count: 255, lastAttr: 5)"},
        {"4096 sprites", withCreature(tooManySprites), "a thing type has more than 4096 sprites"},
        {"huge union", withCreature(hugeUnion), "a thing type has more than 4096 sprites"},
        {"no end marker", withCreature(noEnd), "in file '/things.dat': read failed"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error log grows over the whole loop, so each case is measured against its own
        // starting size.
        const std::size_t before = errors().size();
        write("things.dat", c.bytes);
        EXPECT_FALSE(g_things.loadDat("/things", versionFor(layout)));
        EXPECT_FALSE(g_things.isDatLoaded());
        const auto lines = errors();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), std::string("Failed to read dat '/things.dat': ") + c.reason);
        // The item of the first load is still there although isDatLoaded() is now false: the flag
        // tells about the last attempt and not about the lists.
        EXPECT_TRUE(item(100).isStackable());
        // Several of the bad files hold a creature. A size of 2 would mean that it had got into
        // the list.
        EXPECT_EQ(g_things.getThingTypes(ThingCategoryCreature).size(), 1u);
    }

    EXPECT_FALSE(g_things.loadDat("/missing", versionFor(layout)));
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_NE(errors().back().find("Failed to read dat '/missing.dat': unable to open file"), std::string::npos);
}

TEST_F(DatReaderTest, CurrencyItemsHaveTheirFaceValue)
{
    std::array<std::vector<DatThing>, 4> things;
    // Ids 100 to 3043 need 3043 - 99 = 2944 records. They are default records, so the prices below
    // depend on the id alone.
    things[0].resize(3043 - 99);
    ASSERT_TRUE(load(things, DatLayout{}));
    EXPECT_EQ(item(3043).getMeanPrice(), 10000u);
    EXPECT_EQ(item(3031).getMeanPrice(), 1u);
    EXPECT_EQ(item(3035).getMeanPrice(), 100u);
    EXPECT_EQ(item(3036).getMeanPrice(), 0u); // no NPC offers
}

TEST_F(DatReaderTest, AnimationRecordOfAnEffect)
{
    // Groups without a type byte animate as idle; a zero minimum restarts the running minimum.
    const DatLayout layout{1100, true, true, false};
    DatThing effect;
    // The running minimum takes 0 from the first phase, is restarted at 50 by the second and
    // lowered to 30 by the third. A plain minimum would have stayed at 0.
    effect.groups[0] = DatGroup{0, 1, 1, 32, 1, 1, 1, 1, 3, {0, -1, 1, {{0, 10}, {50, 60}, {30, 40}}}, {1, 2, 3}};
    std::array<std::vector<DatThing>, 4> things;
    things[2] = {effect};
    ASSERT_TRUE(load(things, layout));

    const ThingType& type = *g_things.getThingType(1, ThingCategoryEffect);
    EXPECT_FALSE(type.getAnimator());
    ASSERT_TRUE(type.getIdleAnimator());
    const Animator& animator = *type.getIdleAnimator();
    // The first value of the record is 0 here, which means asynchronous; the creature test above
    // has 1 and is not.
    EXPECT_TRUE(animator.isAsync());
    EXPECT_EQ(animator.getLoopCount(), -1);
    EXPECT_EQ(animator.getStartPhase(), 1);
    EXPECT_EQ(animator.getCurrentPhase(), 1);
    EXPECT_EQ(animator.getMinimumDuration(), 30);
    EXPECT_EQ(type.getAnimationPhases(), 3);
    // The single group counts for both: without a moving animator the two phase counts are the
    // same 3.
    EXPECT_EQ(type.getIdleAnimationPhases(), 3);
}
