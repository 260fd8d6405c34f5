/*
 * Copies paperdoll layers and changes the settings that drawing reads later. Placement lives in
 * two tables of four directions, one for a creature on foot and one for a mounted one; the setters
 * differ in which table and which parts of an entry they write. A clone has its own tables and
 * values, so later changes to its source's placement or colours do not reach it.
 */
#include "client/game/creature/paperdoll.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/game/creature/outfit.h"
#include "foundation/log/logger.h"
#include "graphics/shader/shadermanager.h"

// Fields are copied by hand, so a new one must be added here or copies get its default. The
// animation timer is not carried over: a copy runs on its own.
std::shared_ptr<Paperdoll> Paperdoll::clone()
{
    auto copy = std::make_shared<Paperdoll>(m_id, m_thingId);
    copy->m_priority = m_priority;
    copy->m_head = m_head, copy->m_body = m_body, copy->m_legs = m_legs, copy->m_feet = m_feet;
    copy->m_speed = m_speed;
    copy->m_opacity = m_opacity;
    copy->m_addons = m_addons;
    copy->m_onlyAddon = m_onlyAddon;
    copy->m_canDrawOnUI = m_canDrawOnUI;
    copy->m_useMountPattern = m_useMountPattern;
    copy->m_showOnMount = m_showOnMount;
    copy->m_thingType = m_thingType;
    copy->m_sizeFactor = m_sizeFactor;
    copy->m_direction = m_direction;
    copy->m_offsets = m_offsets;
    copy->m_mountOffsets = m_mountOffsets;
    copy->m_shader = m_shader;
    copy->shareFieldsTableOf(*this);
    return copy;
}

uint8_t Paperdoll::percent(float value)
{
    // Stored truncated; what a byte cannot hold saturates.
    const float scaled = value * 100.0f;
    // A value of 0.125 is kept as 12, and 3.0 is cut to 255, read back as 2.55. Negative values
    // and NaN fail the test and give 0. The cut must precede the cast, since converting a float
    // beyond the byte's range is undefined.
    return scaled > 0 ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
}

// Takes the indexes as they are now; later changes to the outfit are not followed.
void Paperdoll::setColorByOutfit(const Outfit& outfit)
{
    m_head = outfit.getHead();
    m_body = outfit.getBody();
    m_legs = outfit.getLegs();
    m_feet = outfit.getFeet();
}

void Paperdoll::setShader(const std::string& name) { m_shader = g_shaders.getShader(name); }

void Paperdoll::setOnTop(bool onTop)
{
    for(auto* offsets : {&m_offsets, &m_mountOffsets})
        for(Offset& offset : *offsets)
            offset.onTop = onTop;
}

namespace {

// Only the four straight directions have a placement; a script naming another is told so.
bool isPlacedDirection(uint8_t direction, std::string_view setter)
{
    if(direction < 4)
        return true;
    g_logger.warningFormatted("Paperdoll::{}: direction {} has no placement, ignored", setter, direction);
    return false;
}

} // namespace

void Paperdoll::setOnTopByDir(uint8_t direction, bool onTop)
{
    if(isPlacedDirection(direction, "setOnTopByDir"))
        m_offsets[direction].onTop = onTop;
}

void Paperdoll::setMountOnTopByDir(uint8_t direction, bool onTop)
{
    if(isPlacedDirection(direction, "setMountOnTopByDir"))
        m_mountOffsets[direction].onTop = onTop;
}

void Paperdoll::setOffset(int16_t x, int16_t y)
{
    for(Offset& offset : m_offsets)
        offset.x = x, offset.y = y;
}

void Paperdoll::setMountOffset(int16_t x, int16_t y)
{
    for(Offset& offset : m_mountOffsets)
        offset.x = x, offset.y = y;
}

// Replaces the whole entry, side included, where setOffset keeps onTop. Other directions are
// dropped without the warning that setOnTopByDir logs.
void Paperdoll::setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if(direction < 4)
        m_offsets[direction] = {onTop, x, y};
}

void Paperdoll::setMountDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if(direction < 4)
        m_mountOffsets[direction] = {onTop, x, y};
}

void Paperdoll::reset()
{
    m_onlyAddon = false;
    m_canDrawOnUI = true;
    m_addons = 0;
    m_sizeFactor = 1.0f;
    // Empty braces bring back the defaults of Offset, so every direction is over the outfit again
    // (onTop true) with no shift.
    m_offsets = {};
    m_mountOffsets = {};
}
