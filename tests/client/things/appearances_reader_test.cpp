/*
 * Loads small hand-made asset sets through the appearances reader and checks the thing types and
 * sprite sheets that come out. A test first fills the fixture's catalogue and appearances, and
 * calls load() only when they are complete. The results are then read from the globals g_things
 * and g_spriteAppearances, mostly through type(). The two inputs meet in the size of a type: the
 * appearance names a sprite id, and the catalogue says which sheet holds that id and how large its
 * cells are.
 */
#include <gtest/gtest.h>

#include "client/things/spritemanager.h"
#include "graphics/image/image.h"
#include "support/appearancetest.h"
#include "support/sheetwriter.h"

using namespace assetgen;
using namespace Krv;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own and is the base of
// SheetSizeTest below.
class AppearancesReaderTest : public AppearanceTest
{};

// Colours each pixel by its own position, so a cell cut from the sheet tells where it came from.
// Red and green are x and y modulo 256, and blue is x ^ y, which is 0 on the diagonal.
std::array<uint8_t, 4> gradient(int x, int y)
{
    return {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255};
}

} // namespace

TEST_F(AppearancesReaderTest, CatalogueSheetsAndAppearancesLoad)
{
    // This test writes the file of the small sheet only. The big sheet is just a catalogue entry,
    // which is enough for sizes and for the sprite count; pixels are asked of the small one alone.
    write("assets/sheet-small.lzma", writeSheetFile(makeSheet(gradient)));
    write("assets/assets.json.sha256", "abc123");
    // The arguments are file, sheet type, first id and last id, both ids included. Type 0 has 32 x
    // 32 cells and type 3 has 64 x 64 cells, so ids 1 to 144 are small and 145 to 180 are big.
    catalogue.sprite("sheet-small.lzma", 0, 1, 144).sprite("sheet-big.lzma", 3, 145, 180);
    pba::Appearance& sword = addAppearance(*appearances.mutable_object(), 100, 14);
    sword.set_name("Sword");
    sword.set_description("sharp");
    addAppearance(*appearances.mutable_outfit(), 7, 150);
    // Sprite 999 lies past the last catalogue id, 180, which is the case of a type whose size is
    // never set.
    addAppearance(*appearances.mutable_effect(), 3, 999);
    addAppearance(*appearances.mutable_missile(), 2, 0);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a good load.
    ASSERT_TRUE(load()) << errors().front();

    EXPECT_TRUE(g_things.isDatLoaded());
    EXPECT_EQ(g_things.getAssetsHash(), "abc123");
    // Lists are indexed by id, so each is one longer than its largest id: item 100 gives 101
    // entries, outfit 7 gives 8, effect 3 gives 4 and missile 2 gives 3.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 101u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryCreature).size(), 8u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryEffect).size(), 4u);
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryMissile).size(), 3u);
    // Id 99 is inside the list but was not in the file, so it reads as the null type.
    EXPECT_TRUE(type(99).isNull());

    const ThingType& item = type(100);
    EXPECT_FALSE(item.isNull());
    EXPECT_EQ(item.getId(), 100);
    EXPECT_EQ(item.getCategory(), ThingCategoryItem);
    EXPECT_EQ(item.getName(), "Sword");
    EXPECT_EQ(item.getDescription(), "sharp");
    EXPECT_EQ(item.getSprites(), std::vector<uint32_t>{14});
    EXPECT_EQ(item.getSize(), Size(1, 1));
    EXPECT_EQ(item.getTextureData().size(), 1u);
    // A 64 x 64 sheet makes a type two tiles wide and high; a sprite in no sheet leaves the size.
    EXPECT_EQ(type(7, ThingCategoryCreature).getSize(), Size(2, 2));
    EXPECT_EQ(type(3, ThingCategoryEffect).getSize(), Size(-1, -1));

    // The count is the largest last id plus one, 180 + 1, so that a sprite id can be compared with
    // it directly; id 0 is counted too.
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 181);
    EXPECT_EQ(g_spriteAppearances.getPath(), "/assets/");
    bool busy = false;
    const ImagePtr image = g_spriteAppearances.getSpriteImage(14, busy);
    ASSERT_TRUE(image);
    // Sprite 14 is the 13th of the sheet: row 1, column 1 of 32 x 32 cells.
    EXPECT_EQ(std::vector<uint8_t>(image->getPixel(0, 0), image->getPixel(0, 0) + 4),
              (std::vector<uint8_t>{32, 32, 0, 255}));
    // The opposite corner is 32 + 31 = 63 on both axes. Together with the first corner it shows
    // that the cell is neither flipped nor cut at the wrong width.
    EXPECT_EQ(std::vector<uint8_t>(image->getPixel(31, 31), image->getPixel(31, 31) + 4),
              (std::vector<uint8_t>{63, 63, 0, 255}));
}

// A type takes its size from the first sheet of the catalogue holding its first sprite, whether
// the sheets come in order or not, with gaps, or overlapping.
class SheetSizeTest : public AppearancesReaderTest
{
protected:
    // One sprite id and the size its type must get; Size(-1, -1) stands for a sprite that no sheet
    // holds.
    struct Case
    {
        uint32_t sprite;
        Size size;
    };

    // Gives each case an item of its own, with ids rising from 100, loads them all at once and
    // then walks the cases again in the same order to match ids with sizes. The catalogue has to
    // be filled before the call.
    void expectSizes(const std::vector<Case>& cases)
    {
        uint16_t id = 100;
        for(const Case& c : cases)
            addAppearance(*appearances.mutable_object(), id++, c.sprite);
        // A failed assertion returns from this helper only, not from the calling test, so the
        // callers do nothing after it.
        ASSERT_TRUE(load()) << errors().front();
        id = 100;
        for(const Case& c : cases)
            EXPECT_EQ(type(id++).getSize(), c.size) << "sprite " << c.sprite;
    }
};

TEST_F(SheetSizeTest, SeparateSheetsInAnyOrder)
{
    // The big sheet comes first although its ids are higher. The cases take both ends of each
    // range, 1 and 144, 300 and 335, one id in the gap between them, 200, and 336, just past the
    // end.
    catalogue.sprite("big.lzma", 3, 300, 335).sprite("small.lzma", 0, 1, 144);
    expectSizes({{1, Size(1, 1)}, {144, Size(1, 1)}, {200, Size(-1, -1)}, {300, Size(2, 2)}, {335, Size(2, 2)},
                 {336, Size(-1, -1)}});
}

TEST_F(SheetSizeTest, OverlappingSheetsGiveTheFirstOfTheCatalogue)
{
    // Sprite 120 is in both big-overlap, 100 to 135, and small, 1 to 144; the earlier entry wins
    // and gives 2 x 2. Sprite 140 is past the overlap and falls to the small sheet, although that
    // one is listed last.
    catalogue.sprite("big.lzma", 3, 300, 335).sprite("big-overlap.lzma", 3, 100, 135).sprite("small.lzma", 0, 1, 144);
    expectSizes({{1, Size(1, 1)}, {120, Size(2, 2)}, {140, Size(1, 1)}, {300, Size(2, 2)}});
}

TEST_F(AppearancesReaderTest, SheetBeyondItsCapacityIsClamped)
{
    // The entry claims 200 ids, but a sheet of 32 x 32 cells holds 144. The last id is cut to 144,
    // so the count is 145 and id 145 has no sheet.
    catalogue.sprite("a.lzma", 0, 1, 200);
    ASSERT_TRUE(load());
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 145);
    bool busy = false;
    const SpriteSheetPtr sheet = g_spriteAppearances.getSheetBySpriteId(144, busy, false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->lastId, 144);
    EXPECT_FALSE(g_spriteAppearances.getSheetBySpriteId(145, busy, false));
}

// The sprite count is the largest last id plus one, kept signed 32-bit: a sheet ending at the top
// of the ids gives the largest count, not a wrapped one.
TEST_F(AppearancesReaderTest, ASheetEndingAtTheTopOfTheIdsKeepsTheSpriteCountInRange)
{
    // 2147483647 is the largest signed 32-bit value, so adding one to it would overflow. Here the
    // count equals the last id instead of being one above it.
    catalogue.sprite("top.lzma", 0, 2147483647, 2147483647);
    ASSERT_TRUE(load());
    EXPECT_EQ(g_spriteAppearances.getSpritesCount(), 2147483647);
    bool busy = false;
    // The id must still be found although it is not below the sprite count.
    EXPECT_TRUE(g_spriteAppearances.getSheetBySpriteId(2147483647, busy, false));
}

TEST_F(AppearancesReaderTest, ListsReachTheLargestIdAndMissingAssetHashIsAWarning)
{
    // The larger id is added first, so the length of the list cannot depend on the order of the
    // entries.
    addAppearance(*appearances.mutable_object(), 5);
    addAppearance(*appearances.mutable_object(), 2);
    ASSERT_TRUE(load());
    const auto& items = g_things.getThingTypes(ThingCategoryItem);
    ASSERT_EQ(items.size(), 6u);
    // The unused ids share one null object, which is why pointers are compared here and not just
    // isNull().
    for(uint16_t id : {0, 1, 3, 4})
        EXPECT_EQ(items[id], g_things.getNullThingType()) << id;
    EXPECT_FALSE(items[5]->isNull());
    // A category without entries still has its slot 0.
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryMissile).size(), 1u);
    // No assets.json.sha256 was written by this test. The load succeeds all the same, and the hash
    // takes this other value.
    EXPECT_EQ(g_things.getAssetsHash(), "appearancesHash");
}

TEST_F(AppearancesReaderTest, IdleAndMovingGroupsAreWidenedToOneShape)
{
    pba::Appearance& outfit = *appearances.add_outfit();
    outfit.set_id(1);
    addFrameGroup(outfit, {}, {10});
    // Four x patterns and three phases make 4 * 3 = 12 sprites, against a single sprite in the
    // idle group.
    GroupShape moving{4, 1, 1, 1, 3, pba::FIXED_FRAME_GROUP_OUTFIT_MOVING};
    std::vector<uint32_t> walk;
    for(uint32_t i = 0; i < 12; ++i)
        walk.push_back(20 + i);
    addFrameGroup(outfit, moving, walk);
    ASSERT_TRUE(load());

    // The local reference hides the fixture's type() from its own declarator on, so the call needs
    // this->.
    const ThingType& type = this->type(1, ThingCategoryCreature);
    EXPECT_EQ(type.getNumPatternX(), 4);
    EXPECT_EQ(type.getAnimationPhases(), 3); // the moving animator's
    ASSERT_TRUE(type.getAnimator());
    EXPECT_FALSE(type.getIdleAnimator());
    EXPECT_EQ(type.getIdleAnimationPhases(), 1);
    // One texture entry for each phase of both groups: 1 idle + 3 moving.
    EXPECT_EQ(type.getTextureData().size(), 4u);
    // The idle sprite is repeated for each of the four x patterns, so that one index formula fits
    // both groups. The idle sprites come first, then the twelve moving ones: 16 in all.
    std::vector<uint32_t> expected{10, 10, 10, 10};
    expected.insert(expected.end(), walk.begin(), walk.end());
    EXPECT_EQ(type.getSprites(), expected);
}

TEST_F(AppearancesReaderTest, AnimationTimingAndMissingSprites)
{
    pba::Appearance& effect = *appearances.add_effect();
    effect.set_id(1);
    // The shape asks for 2 * 3 = 6 sprites and gets 3, so the list is filled up to its full length
    // and indexes stay inside it.
    pba::FrameGroup& group = addFrameGroup(effect, {1, 1, 1, 2, 3}, {7, 8, 9});
    pba::SpriteAnimation& animation = *group.mutable_sprite_info()->mutable_animation();
    // Clearing phases 0 and 2 removes their durations. They must still read as 100 to 200, like
    // the untouched phase 1.
    animation.mutable_sprite_phase(0)->Clear();
    animation.mutable_sprite_phase(2)->Clear();
    // 258 is 256 + 2, and the loop count keeps the low 8 bits, so it reads back as 2.
    animation.set_loop_count(258);
    animation.set_default_start_phase(1);
    animation.set_synchronized(true);
    ASSERT_TRUE(load());

    const ThingType& type = this->type(1, ThingCategoryEffect);
    EXPECT_EQ(type.getSprites(), (std::vector<uint32_t>{7, 8, 9, 0, 0, 0})); // ids missing from the file are 0
    ASSERT_TRUE(type.getIdleAnimator());
    const Animator& animator = *type.getIdleAnimator();
    using Durations = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(animator.getPhaseDurations(), (Durations{{100, 200}, {100, 200}, {100, 200}}));
    EXPECT_EQ(animator.getLoopCount(), 2);
    // The generated accessor gives -1 for an absent loop type, so this 0 is not simply the
    // schema's default.
    EXPECT_EQ(animator.getLoopType(), 0); // absent
    EXPECT_EQ(animator.getStartPhase(), 1);
    EXPECT_EQ(animator.getCurrentPhase(), 1);
    EXPECT_FALSE(animator.isAsync());
    // Stays 0 here, although the shortest phase lasts at least 100.
    EXPECT_EQ(animator.getMinimumDuration(), 0);
}

TEST_F(AppearancesReaderTest, FlagsSetTheirBitsAndValues)
{
    // Must be on before load(); without it the proficiency id below is dropped, as the next test
    // shows.
    version.features.enableFeature(GameWeaponProficiency);
    pba::Appearance& item = addAppearance(*appearances.mutable_object(), 100);
    item.set_name("Sword");
    pba::AppearanceFlags& flags = *item.mutable_flags();
    flags.mutable_bank()->set_waypoints(150);
    flags.set_clip(false); // present but false: no bit
    flags.set_bottom(false); // presence is enough
    flags.set_container(true);
    flags.mutable_write()->set_max_text_length(10);
    flags.mutable_write_once()->set_max_text_length_once(20);
    // The field is south but its value says east, and the value decides: the item hooks east and
    // not south.
    flags.mutable_hook()->set_south(pba::HOOK_TYPE_EAST);
    // 300 is 256 + 44, and 44 is what remains in 8 bits.
    flags.mutable_light()->set_brightness(300);
    flags.mutable_light()->set_color(215);
    flags.mutable_shift()->set_x(8);
    flags.mutable_shift()->set_y(4);
    flags.set_fullbank(true);
    // The item has a name of its own, "Sword", and that one ends up in the market data instead of
    // this one.
    flags.mutable_market()->set_name("Other name");
    flags.mutable_market()->set_trade_as_object_id(3264);
    // The market professions are folded into the single number 3, while restrict_to_vocation
    // further down stays a list.
    flags.mutable_market()->add_restrict_to_profession(pba::PLAYER_PROFESSION_KNIGHT);
    flags.mutable_market()->add_restrict_to_profession(pba::PLAYER_PROFESSION_PALADIN);
    flags.mutable_market()->set_minimum_level(8);
    // The action is stored as a value only; the matching attribute is not set, so hasAttribute()
    // does not tell whether there is an action.
    flags.mutable_default_action()->set_action(pba::PLAYER_ACTION_OPEN);
    pba::AppearanceFlagNPC& npc = *flags.add_npcsaledata();
    npc.set_name("Trader");
    // With a single offer, the mean price is the price of that offer.
    npc.set_buy_price(50);
    flags.mutable_proficiency()->set_proficiency_id(12);
    flags.set_ammo(true);
    flags.add_restrict_to_vocation(pba::PLAYER_PROFESSION_DRUID);
    flags.set_weapon_type(pba::WEAPON_TYPE_CROSSBOW);
    ASSERT_TRUE(load());

    const ThingType& type = this->type(100);
    EXPECT_TRUE(type.isGround());
    EXPECT_EQ(type.getGroundSpeed(), 150);
    EXPECT_FALSE(type.isGroundBorder());
    EXPECT_TRUE(type.isOnBottom());
    EXPECT_TRUE(type.isContainer());
    EXPECT_TRUE(type.isWritable());
    EXPECT_TRUE(type.isWritableOnce());
    EXPECT_EQ(type.getMaxTextLength(), 20); // write-once wins
    EXPECT_FALSE(type.isHookSouth());
    EXPECT_TRUE(type.isHookEast());
    EXPECT_TRUE(type.hasLight());
    EXPECT_EQ(type.getLight().intensity, 44); // low 8 bits
    EXPECT_EQ(type.getDisplacement(), Point(8, 4));
    EXPECT_TRUE(type.isFullGround());
    EXPECT_TRUE(type.isMarketable());
    EXPECT_EQ(type.getMarketData().name, "Sword");
    EXPECT_EQ(type.getMarketData().category, 1); // absent reads as armors
    EXPECT_EQ(type.getMarketData().tradeAs, 3264);
    EXPECT_EQ(type.getMarketData().restrictVocation, 3);
    EXPECT_EQ(type.getMarketData().requiredLevel, 8);
    EXPECT_EQ(type.getDefaultAction(), 3);
    EXPECT_FALSE(type.hasAttribute(ThingAttrDefaultAction));
    ASSERT_EQ(type.getNpcSaleData().size(), 1u);
    EXPECT_EQ(type.getNpcSaleData()[0].name, "Trader");
    EXPECT_EQ(type.getMeanPrice(), 50u);
    EXPECT_TRUE((type.getFlags() >> ThingFlagNpcSaleData) & 1);
    EXPECT_EQ(type.getProficiencyId(), 12u);
    EXPECT_TRUE((type.getFlags() >> ThingFlagProficiency) & 1);
    EXPECT_TRUE(type.isAmmo());
    EXPECT_EQ(type.getRestrictVocation(), std::vector<uint32_t>{4});
    EXPECT_EQ(type.getWeaponType(), 19u);
    EXPECT_EQ(g_things.getProficiencyThings().size(), 1u);
}

TEST_F(AppearancesReaderTest, ProficiencyNeedsItsFeature)
{
    // The same proficiency data as in the test above, but the feature is not enabled here: the id
    // stays 0 and the item is not listed among the proficiency things.
    addAppearance(*appearances.mutable_object(), 100).mutable_flags()->mutable_proficiency()->set_proficiency_id(12);
    ASSERT_TRUE(load());
    EXPECT_EQ(type(100).getProficiencyId(), 0u);
    EXPECT_TRUE(g_things.getProficiencyThings().empty());
}

TEST_F(AppearancesReaderTest, SpriteFileVariantAddsItemFlagsOnly)
{
    // Item 100 comes from elsewhere (here an earlier appearance load); the flags file adds to it.
    addAppearance(*appearances.mutable_object(), 100, 5);
    ASSERT_TRUE(load());
    // Holds the object itself, so that the later comparison shows it was changed in place. A
    // replaced object would leave other holders of the pointer with stale flags.
    const ThingTypePtr before = g_things.getThingTypes(ThingCategoryItem)[100];

    pba::Appearances flagsOnly;
    // This reference stays valid while more objects are added, because a repeated message field
    // keeps its elements behind pointers.
    pba::Appearance& known = *flagsOnly.add_object();
    known.set_id(100);
    known.mutable_flags()->set_take(true);
    // The flags file gives item 100 no name, so here the market name is the one that remains.
    known.mutable_flags()->mutable_market()->set_name("Marked");
    flagsOnly.add_object()->set_id(50);   // the null type
    flagsOnly.add_object()->set_id(4000); // beyond the list
    known.mutable_flags();
    write("flags/appearances.dat", flagsOnly.SerializeAsString());
    // With this feature the same loader only updates existing items, so the item list must have
    // been loaded before.
    version.features.enableFeature(GameSpritesFromFile);
    ASSERT_TRUE(g_things.loadAppearances("/flags/appearances", version));

    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem)[100], before);
    EXPECT_TRUE(before->isPickupable());
    EXPECT_EQ(before->getMarketData().name, "Marked");
    EXPECT_EQ(before->getSprites(), std::vector<uint32_t>{5});
    // The null type stands in the holes of the lists, so a flag written to it would show up at
    // unused ids.
    EXPECT_FALSE(g_things.getNullThingType()->isPickupable());
    const auto lines = errors();
    // Unknown ids are logged and skipped, one line each in file order, without failing the load.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Invalid thing type client id 50 in category 0");
    EXPECT_EQ(lines[1], "Invalid thing type client id 4000 in category 0");

    // Both bytes have their continuation bit set, so the first varint never ends and the message
    // cannot be parsed.
    write("flags/appearances.dat", "\xff\xff");
    EXPECT_FALSE(g_things.loadAppearances("/flags/appearances", version));
    EXPECT_EQ(errors().back(), "Failed to load '/flags/appearances' (Appearances): Couldn't parse appearances.dat.");
}
