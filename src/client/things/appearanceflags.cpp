/*
 * Copies the flags of an appearance message into a thing type: attribute bits into m_flags and
 * their values into separate fields. applyAppearanceFlags walks the message once and calls
 * applyMarketFlag when market data is present. Bits are added and not cleared, and absent sections
 * leave their fields alone, so the result builds on what the object held before. The asset version
 * decides whether proficiency is taken and where the market name comes from.
 */
#include "client/schemas/appearances.pb.h"
#include "client/things/assetversion.h"
#include "client/things/thingtype.h"

using namespace Krv;
using korvo::protobuf::appearances::AppearanceFlags;

namespace {

// The engine's weapon category of an appearance weapon type.
uint32_t weaponCategory(int weaponType)
{
    // Types 5, 6 and 8 share category 19; a type without a case gives 0.
    switch(weaponType) {
        case 1: return 20;
        case 2: return 17;
        case 3: return 18;
        case 4: return 27;
        case 5:
        case 6:
        case 8: return 19;
        case 7: return 21;
        default: return 0;
    }
}

} // namespace

void ThingType::applyAppearanceFlags(const AppearanceFlags& flags, const AssetVersion& version)
{
    // Boolean flags count when present and true, which is what their getters answer.
    const auto set = [this](ThingAttr attr, bool on) {
        if(on)
            m_flags |= thingAttrToFlag(attr);
    };
    // Takes a bit position, where set takes an attribute that thingAttrToFlag turns into a mask.
    // The 64-bit 1 is needed because shifting a 32-bit int by 32 or more is undefined.
    const auto setBit = [this](int bit, bool on) {
        if(on)
            m_flags |= uint64_t(1) << bit;
    };

    // Presence alone makes the thing ground, even with waypoints of 0.
    if(flags.has_bank()) {
        m_groundSpeed = static_cast<uint16_t>(flags.bank().waypoints());
        set(ThingAttrGround, true);
    }
    set(ThingAttrGroundBorder, flags.clip());
    set(ThingAttrOnBottom, flags.has_bottom());
    set(ThingAttrOnTop, flags.has_top());
    set(ThingAttrContainer, flags.container());
    set(ThingAttrStackable, flags.cumulative());
    set(ThingAttrMultiUse, flags.multiuse());
    set(ThingAttrForceUse, flags.forceuse());
    set(ThingAttrUsable, flags.usable());
    if(flags.has_write()) {
        set(ThingAttrWritable, true);
        m_maxTextLength = static_cast<uint16_t>(flags.write().max_text_length());
    }
    // Shares m_maxTextLength with the write section above, so with both present the write-once
    // length stays.
    if(flags.has_write_once()) {
        set(ThingAttrWritableOnce, true);
        m_maxTextLength = static_cast<uint16_t>(flags.write_once().max_text_length_once());
    }
    set(ThingAttrSplash, flags.liquidpool());
    set(ThingAttrNotWalkable, flags.unpass());
    set(ThingAttrNotMoveable, flags.unmove());
    set(ThingAttrBlockProjectile, flags.unsight());
    set(ThingAttrNotPathable, flags.avoid());
    set(ThingAttrPickupable, flags.take());
    set(ThingAttrFluidContainer, flags.liquidcontainer());
    set(ThingAttrHangable, flags.hang());
    if(flags.has_hook()) {
        const auto& hook = flags.hook();
        // The value picks the side, not the field it came in: 1 sets south and 2 sets east for
        // either field, and another value sets neither. With both fields present the bits add up.
        const auto setHook = [&](bool present, int value) {
            if(!present)
                return;
            set(ThingAttrHookSouth, value == 1);
            set(ThingAttrHookEast, value == 2);
        };
        setHook(hook.has_south(), hook.south());
        setHook(hook.has_east(), hook.east());
    }
    if(flags.has_light()) {
        set(ThingAttrLight, true);
        m_light.intensity = static_cast<uint8_t>(flags.light().brightness());
        m_light.color = static_cast<uint8_t>(flags.light().color());
    }
    set(ThingAttrRotateable, flags.rotate());
    set(ThingAttrDontHide, flags.dont_hide());
    set(ThingAttrTranslucent, flags.translucent());
    if(flags.has_shift()) {
        set(ThingAttrDisplacement, true);
        m_displacement = {static_cast<int>(flags.shift().x()), static_cast<int>(flags.shift().y())};
    }
    if(flags.has_height()) {
        set(ThingAttrElevation, true);
        m_elevation = static_cast<uint8_t>(flags.height().elevation());
    }
    set(ThingAttrLyingCorpse, flags.lying_object());
    set(ThingAttrAnimateAlways, flags.animate_always());
    if(flags.has_automap()) {
        set(ThingAttrMinimapColor, true);
        m_minimapColor = static_cast<uint8_t>(flags.automap().color());
    }
    if(flags.has_lenshelp()) {
        set(ThingAttrLensHelp, true);
        m_lensHelp = static_cast<uint8_t>(flags.lenshelp().id());
    }
    set(ThingAttrFullGround, flags.fullbank());
    set(ThingAttrIgnoreLook, flags.ignore_look());
    if(flags.has_clothes()) {
        set(ThingAttrCloth, true);
        m_clothSlot = static_cast<uint8_t>(flags.clothes().slot());
    }
    if(flags.has_market()) {
        set(ThingAttrMarket, true);
        // For assets without GameSpritesFromFile this copies m_name, so the name has to be set
        // before the flags are applied.
        applyMarketFlag(flags, version);
    }
    set(ThingAttrWrapable, flags.wrap());
    set(ThingAttrUnwrapable, flags.unwrap());
    set(ThingAttrTopEffect, flags.topeffect());
    if(flags.has_default_action())
        m_defaultAction = static_cast<uint8_t>(flags.default_action().action());
    // These are appended, so applying the same flags twice to one object would list each offer
    // twice.
    for(const auto& npc : flags.npcsaledata())
        m_npcSaleData.push_back({npc.name(), npc.location(), npc.sale_price(), npc.buy_price(),
                                 npc.currency_object_type_id(), npc.currency_quest_flag_display_name()});
    setBit(ThingFlagNpcSaleData, flags.npcsaledata_size() > 0);
    if(flags.has_cyclopediaitem())
        m_cyclopediaType = flags.cyclopediaitem().cyclopedia_type();
    setBit(ThingFlagAmmo, flags.ammo());
    set(ThingAttrPodium, flags.show_off_socket());
    if(flags.has_upgradeclassification())
        m_classification = static_cast<uint16_t>(flags.upgradeclassification().upgrade_classification());
    set(ThingAttrWearOut, flags.wearout());
    set(ThingAttrClockExpire, flags.clockexpire());
    set(ThingAttrExpire, flags.expire());
    set(ThingAttrExpireStop, flags.expirestop());
    set(ThingAttrDecoKit, flags.deco_kit());
    // Without the version feature both the id and the bit are left alone, so the bit is not set
    // here without its id.
    if(flags.has_proficiency() && version.has(GameWeaponProficiency)) {
        m_proficiencyId = flags.proficiency().proficiency_id();
        setBit(ThingFlagProficiency, true);
    }
    if(flags.has_skillwheel_gem()) {
        m_skillWheelGemQualityId = flags.skillwheel_gem().gem_quality_id();
        m_skillWheelGemVocationId = flags.skillwheel_gem().vocation_id();
        setBit(ThingFlagSkillWheelGem, true);
    }
    setBit(ThingFlagDualWield, flags.dual_wielding());
    // The section's presence sets the bit, so a slot count of 0 still marks the thing as
    // imbueable.
    if(flags.has_imbueable()) {
        m_imbueSlots = flags.imbueable().slot_count();
        setBit(ThingFlagImbueable, true);
    }
    // Vocations are kept as a list of numbers, unlike the market's professions, which become a bit
    // mask.
    for(const int vocation : flags.restrict_to_vocation())
        m_restrictVocation.push_back(static_cast<uint32_t>(vocation));
    if(flags.has_minimum_level())
        m_minimumLevel = flags.minimum_level();
    // An absent weapon type leaves m_weaponType alone, while a present but unlisted one sets it to
    // 0.
    if(flags.has_weapon_type())
        m_weaponType = weaponCategory(flags.weapon_type());
}

void ThingType::applyMarketFlag(const AppearanceFlags& flags, const AssetVersion& version)
{
    const auto& market = flags.market();
    m_market.category = static_cast<uint8_t>(market.category());
    m_market.tradeAs = static_cast<uint16_t>(market.trade_as_object_id());
    m_market.showAs = static_cast<uint16_t>(market.show_as_object_id());
    // Appearances name their items; the market's own name only fills in for the sprite-file
    // variant, whose names come from elsewhere.
    if(!version.has(GameSpritesFromFile))
        m_market.name = m_name;
    else if(m_market.name.empty() && !market.name().empty())
        m_market.name = market.name();
    // Profession n goes to bit n - 1: 1 and 3 give binary 101, which is 5. The range check keeps
    // the shift from going negative at 0 and the result inside 16 bits, as 16 lands on bit 15.
    // Numbers outside the range are ignored.
    for(const int profession : market.restrict_to_profession()) {
        if(profession >= 1 && profession <= 16)
            m_market.restrictVocation |= static_cast<uint16_t>(1u << (profession - 1));
    }
    m_market.requiredLevel = static_cast<uint16_t>(market.minimum_level());
}
