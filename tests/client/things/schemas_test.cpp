/*
 * Pins down the generated protobuf classes that the client reads its assets with: names, numbers
 * of fields, defaults and exact bytes. Most tests build a message from raw bytes or write one out,
 * so a changed field number, type or default shows up here before a real file is misread. A tag
 * byte is the field number times 8 plus the wire type, which is how the byte lists below are to be
 * read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "client/schemas/appearances.pb.h"
#include "client/schemas/sounds.pb.h"
#include "client/schemas/staticdata.pb.h"

namespace pba = korvo::protobuf::appearances;
namespace pbs = korvo::protobuf::staticdata;
namespace pbo = korvo::protobuf::sounds;

namespace {

// Parses from a stream and reports a failure without stopping, so the caller still gets a message,
// perhaps a partial one. Malformed input is tested without this helper.
template<typename Message>
Message parse(const std::string& bytes)
{
    Message message;
    std::istringstream in(bytes);
    EXPECT_TRUE(message.ParseFromIstream(&in));
    return message;
}

// Takes ints so that values above 127 can be written plainly; each is cut to one byte.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for(const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

} // namespace

TEST(SchemasTest, FilesAndPackagesAreRegistered)
{
    EXPECT_EQ(pba::Appearances::descriptor()->file()->name(), "appearances.proto");
    EXPECT_EQ(pba::Appearances::descriptor()->full_name(), "korvo.protobuf.appearances.Appearances");
    EXPECT_EQ(pbs::Staticdata::descriptor()->file()->name(), "staticdata.proto");
    EXPECT_EQ(pbo::Sounds::descriptor()->file()->name(), "sounds.proto");
    // These totals change with any added or removed message, enum or field, so a schema edit has
    // to update them.
    EXPECT_EQ(pba::Appearances::descriptor()->file()->message_type_count(), 30);
    EXPECT_EQ(pba::Appearances::descriptor()->file()->enum_type_count(), 7);
    EXPECT_EQ(pbs::Staticdata::descriptor()->file()->message_type_count(), 8);
    EXPECT_EQ(pbo::Sounds::descriptor()->file()->message_type_count(), 11);
    EXPECT_EQ(pba::AppearanceFlags::descriptor()->field_count(), 67);
}

TEST(SchemasTest, EmptyStreamsAreEmptyMessages)
{
    // No bytes at all is a valid message, so an empty file cannot be told from a message with
    // nothing set by the parse result.
    const auto appearances = parse<pba::Appearances>("");
    EXPECT_EQ(appearances.object_size() + appearances.outfit_size() + appearances.effect_size() + appearances.missile_size(), 0);
    EXPECT_FALSE(appearances.has_special_meaning_appearance_ids());
    const auto data = parse<pbs::Staticdata>("");
    EXPECT_EQ(data.monsters_size() + data.achievements_size() + data.houses_size() + data.bosses_size() + data.quests_size(), 0);
    const auto sounds = parse<pbo::Sounds>("");
    EXPECT_EQ(sounds.sound_size() + sounds.numeric_sound_effect_size() + sounds.ambience_stream_size()
                  + sounds.ambience_object_stream_size() + sounds.music_template_size(), 0);
}

TEST(SchemasTest, AppearanceDefaultsAndClosedEnums)
{
    pba::SpriteAnimation animation;
    EXPECT_FALSE(animation.has_loop_type());
    // An absent enum reads as its default, here -1, so has_loop_type() is needed to tell absent
    // from set.
    EXPECT_EQ(animation.loop_type(), pba::ANIMATION_LOOP_TYPE_PINGPONG);
    animation.set_loop_type(pba::ANIMATION_LOOP_TYPE_PINGPONG);
    // 0x20 is field 4 as a varint. A negative enum is extended to 64 bits, which takes ten bytes:
    // nine of 0xff and a final 0x01.
    EXPECT_EQ(animation.SerializeAsString(), bytes({0x20, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
    EXPECT_EQ(parse<pba::SpriteAnimation>(animation.SerializeAsString()).loop_type(), -1);

    EXPECT_EQ(pba::AppearanceFlagMarket().category(), pba::ITEM_CATEGORY_ARMORS);
    // Neither 0 nor 32 is a defined category. The parser does not store them in the field but
    // keeps them as unknown fields, so the category reads as absent.
    for(const int category : {0, 32}) {
        const auto market = parse<pba::AppearanceFlagMarket>(bytes({0x08, category}));
        EXPECT_FALSE(market.has_category()) << category;
        EXPECT_EQ(market.GetReflection()->GetUnknownFields(market).field_count(), 1);
    }

    pba::AppearanceFlagHook hook;
    // The south field may hold the value east. The east field stays absent, and its accessor still
    // returns a value, the default south.
    hook.set_south(pba::HOOK_TYPE_EAST);
    const auto hookBack = parse<pba::AppearanceFlagHook>(hook.SerializeAsString());
    EXPECT_FALSE(hookBack.has_east());
    EXPECT_EQ(hookBack.east(), pba::HOOK_TYPE_SOUTH);

    // Field 62, values 1, 6 and 10: the 6 is no profession and is kept aside, then written back.
    const std::string vocations = bytes({0xf0, 0x03, 1, 0xf0, 0x03, 6, 0xf0, 0x03, 10});
    // The tag of field 62 is 62 * 8 = 496, written as the varint 0xf0 0x03.
    const auto flags = parse<pba::AppearanceFlags>(vocations);
    ASSERT_EQ(flags.restrict_to_vocation_size(), 2);
    EXPECT_EQ(flags.restrict_to_vocation(0), 1);
    EXPECT_EQ(flags.restrict_to_vocation(1), 10);
    EXPECT_NE(flags.SerializeAsString().find(bytes({0xf0, 0x03, 6})), std::string::npos);

    // Field 66 is reserved, and still parses.
    EXPECT_EQ(parse<pba::AppearanceFlags>(bytes({0x90, 0x04, 1})).ByteSizeLong(), 3u);
    EXPECT_FALSE(pba::Appearance().has_flags());
}

TEST(SchemasTest, SpriteIdsReadPackedAndWriteUnpacked)
{
    // 0x2a is field 5 with a length, so three ids follow in one block; 0x28 is the same field with
    // one tag for each id. Readers have to accept both forms, whichever one is written.
    const auto packed = parse<pba::SpriteInfo>(bytes({0x2a, 3, 1, 2, 3}));
    const auto unpacked = parse<pba::SpriteInfo>(bytes({0x28, 1, 0x28, 2, 0x28, 3}));
    ASSERT_EQ(packed.sprite_id_size(), 3);
    EXPECT_EQ(std::vector<uint32_t>(packed.sprite_id().begin(), packed.sprite_id().end()),
              std::vector<uint32_t>(unpacked.sprite_id().begin(), unpacked.sprite_id().end()));
    EXPECT_EQ(packed.SerializeAsString(), bytes({0x28, 1, 0x28, 2, 0x28, 3}));
}

TEST(SchemasTest, MalformedInputFailsToParse)
{
    // In order: a tag without its value, a length of 5 with one byte left, the undefined wire type
    // 7, and a group end that was never opened.
    for(const std::string& bad : {bytes({0x08}), bytes({0x0a, 5, 1}), bytes({0x0f}), bytes({0x0c})}) {
        pba::Appearances appearances;
        std::istringstream in(bad);
        EXPECT_FALSE(appearances.ParseFromIstream(&in));
    }
}

TEST(SchemasTest, StaticDataLooksAndHouses)
{
    const pbs::Creature creature;
    EXPECT_FALSE(creature.has_outfit());
    // Reading through absent messages is allowed: the accessors return default instances and not
    // null pointers.
    EXPECT_EQ(creature.outfit().looktype(), 0);
    EXPECT_FALSE(creature.outfit().has_colors());
    EXPECT_EQ(creature.outfit().colors().feet(), 0);

    pbs::Outfit outfit;
    outfit.set_looktype(-1);
    // One tag byte and ten bytes for the negative number.
    EXPECT_EQ(outfit.SerializeAsString().size(), 11u);
    EXPECT_EQ(parse<pbs::Outfit>(outfit.SerializeAsString()).looktype(), -1);

    pbs::House house;
    house.set_id(3);
    house.set_isshop(true);
    const auto back = parse<pbs::House>(house.SerializeAsString());
    EXPECT_EQ(back.id(), 3u);
    EXPECT_TRUE(back.isshop());
    EXPECT_FALSE(back.isguildhall());
    EXPECT_FALSE(back.has_position());
    // Field names are looked up by their exact spelling in the schema, capitals included.
    EXPECT_NE(pbs::House::descriptor()->FindFieldByName("SQMs"), nullptr);
    EXPECT_NE(pbs::Creature::descriptor()->FindFieldByName("raceId"), nullptr);
}

TEST(SchemasTest, SoundEffectsAndFloats)
{
    pbo::NumericSoundEffect effect;
    // Both kinds of effect can be set at once and both survive, so code must not take the presence
    // of one as the absence of the other.
    effect.mutable_simple_sound_effect()->set_sound_id(1);
    effect.mutable_random_sound_effect()->add_random_sound_id(2);
    const auto both = parse<pbo::NumericSoundEffect>(effect.SerializeAsString());
    EXPECT_TRUE(both.has_simple_sound_effect());
    EXPECT_TRUE(both.has_random_sound_effect());
    EXPECT_FALSE(both.has_random_pitch());
    EXPECT_EQ(both.random_pitch().min_value(), 0.0f);

    // 20 is not a defined type: the field reads as absent, but the two bytes are kept and written
    // back.
    const auto unknownType = parse<pbo::NumericSoundEffect>(bytes({0x10, 20}));
    EXPECT_FALSE(unknownType.has_numeric_sound_type());
    EXPECT_EQ(unknownType.numeric_sound_type(), pbo::NUMERIC_SOUND_TYPE_UNKNOWN);
    EXPECT_EQ(unknownType.SerializeAsString(), bytes({0x10, 20}));

    pbo::MinMaxFloat range;
    range.set_min_value(-0.5f);
    // 0x0d is field 1 as a 4-byte value, and -0.5 is 0xbf000000 with its lowest byte first.
    EXPECT_EQ(range.SerializeAsString(), bytes({0x0d, 0x00, 0x00, 0x00, 0xbf}));
    EXPECT_EQ(parse<pbo::MinMaxFloat>(range.SerializeAsString()).min_value(), -0.5f);
}

TEST(SchemasTest, SoundEffectTypesHaveTheirNumbers)
{
    const auto* type = pbo::ESoundEffectType_descriptor();
    EXPECT_EQ(type->value_count(), 335);
    EXPECT_EQ(type->value(0)->number(), 0);
    EXPECT_EQ(type->value(type->value_count() - 1)->number(), 10001);
    // These numbers are not assigned although others around them are, so the values are not
    // continuous and an index into the enum is not its number.
    for(const int gap : {2014, 2027, 2040, 21, 1034})
        EXPECT_EQ(type->FindValueByNumber(gap), nullptr) << gap;
    EXPECT_EQ(type->FindValueByNumber(2002)->name(), "SOUND_EFFECT_TYPE_MonsterSpellSingleTargetFire");
    EXPECT_EQ(type->FindValueByNumber(2052)->name(), "SOUND_EFFECT_TYPE_MonsterSpellWaveHealing");
    EXPECT_EQ(type->FindValueByNumber(2644)->name(), "SOUND_EFFECT_TYPE_ApeDeath");
    EXPECT_EQ(type->FindValueByNumber(1245)->name(), "SOUND_EFFECT_TYPE_SpellCancelMagicShield");
}
