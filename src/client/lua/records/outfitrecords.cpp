/*
 * Carries outfits between C++ and Lua in both directions and pushes creature races, whose table
 * contains an outfit. Addons, mount, familiar and the wings group are written and read only while
 * their game feature is on. Both directions must therefore use the same keys and the same feature
 * tests, or a value pushed to a script would not come back.
 */
#include "client/lua/records/outfitrecords.h"

#include "client/game/game.h"
#include "client/lua/records/recordfields.h"

namespace {

bool featureOn(Krv::GameFeature feature)
{
    return g_game.getFeature(feature);
}

} // namespace

// With all four features off the table has six keys: type, auxType and the four colours. A key
// left out reads as nil, which tells a script that the feature is missing rather than that the
// value is 0.
int push_luavalue(const Outfit& outfit)
{
    g_lua.createTable(0, 13);
    setRecordField("type", outfit.getId());
    setRecordField("auxType", outfit.getAuxId());
    if(featureOn(Krv::GamePlayerAddons))
        setRecordField("addons", outfit.getAddons());
    setRecordField("head", outfit.getHead());
    setRecordField("body", outfit.getBody());
    setRecordField("legs", outfit.getLegs());
    setRecordField("feet", outfit.getFeet());
    if(featureOn(Krv::GamePlayerMounts))
        setRecordField("mount", outfit.getMount());
    if(featureOn(Krv::GamePlayerFamiliars))
        setRecordField("familiar", outfit.getFamiliar());
    if(featureOn(Krv::GameWingsAurasEffectsShader)) {
        setRecordField("wings", outfit.getWings());
        setRecordField("effects", outfit.getEffects());
        setRecordField("auras", outfit.getAura());
        setRecordField("shaders", outfit.getShader());
    }
    return 1;
}

// Returns false and leaves the outfit untouched when the value is not a table. Fields behind a
// disabled feature are not reset either, so they keep what the caller's outfit already held.
bool luavalue_cast(int index, Outfit& outfit)
{
    if(!g_lua.isTable(index))
        return false;
    // Reading a field pushes values, which would make a negative index point elsewhere. It is
    // fixed first: with 5 values on the stack, -1 becomes 5 and -2 becomes 4.
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    outfit.setId(readRecordField<uint16_t>(at, "type"));
    outfit.setAuxId(readRecordField<uint16_t>(at, "auxType"));
    if(featureOn(Krv::GamePlayerAddons))
        outfit.setAddons(readRecordField<uint8_t>(at, "addons"));
    outfit.setHead(readRecordField<int>(at, "head"));
    outfit.setBody(readRecordField<int>(at, "body"));
    outfit.setLegs(readRecordField<int>(at, "legs"));
    outfit.setFeet(readRecordField<int>(at, "feet"));
    if(featureOn(Krv::GamePlayerMounts))
        outfit.setMount(readRecordField<uint16_t>(at, "mount"));
    if(featureOn(Krv::GamePlayerFamiliars))
        outfit.setFamiliar(readRecordField<uint16_t>(at, "familiar"));
    if(featureOn(Krv::GameWingsAurasEffectsShader)) {
        outfit.setWings(readRecordField<uint16_t>(at, "wings"));
        outfit.setEffects(readRecordField<uint16_t>(at, "effects"));
        outfit.setAura(readRecordField<uint16_t>(at, "auras"));
        // The shader travels as a string, unlike the numeric wings, effects and auras beside it.
        outfit.setShader(readRecordField<std::string>(at, "shaders"));
    }
    return true;
}

// The category is sent even when hasCategory is false, so scripts must check the flag before they
// use it.
int push_luavalue(const RaceType& race)
{
    g_lua.createTable(0, 6);
    setRecordField("raceId", race.raceId);
    setRecordField("name", race.name);
    setRecordField("outfit", race.outfit);
    setRecordField("category", race.category);
    setRecordField("hasCategory", race.hasCategory);
    setRecordField("boss", race.boss);
    return 1;
}
