#pragma once

#include <cstdint>
#include <string>

#include "client/things/thingenums.h"
#include "foundation/text/color.h"

// The colour of an outfit colour index: 7 rows of 19, a grey and 18 hues per row; indexes of 133
// and above count as 0.
Color getOutfitColor(int index);

// The look of a creature, or of an item shown as one (category item, the item id as aux type).
class Outfit
{
public:
    // The effect an outfit of no look type and no item shows: the creature is invisible.
    static constexpr uint16_t InvisibleEffect = 13;

    Krv::ThingCategory getCategory() const { return m_category; }
    uint16_t getId() const { return m_id; }
    uint16_t getAuxId() const { return m_auxId; }
    uint8_t getAddons() const { return m_addons; }
    uint16_t getMount() const { return m_mount; }
    uint16_t getFamiliar() const { return m_familiar; }
    uint16_t getWings() const { return m_wings; }
    uint16_t getAura() const { return m_aura; }
    uint16_t getEffects() const { return m_effects; }
    const std::string& getShader() const { return m_shader; }
    // A look lent by an attached effect, not the creature's own.
    bool isTemporary() const { return m_temporary; }
    // The effect look of an invisible creature.
    bool isInvisible() const { return m_category == Krv::ThingCategoryEffect && m_auxId == InvisibleEffect; }
    uint8_t getHead() const { return m_head; }
    uint8_t getBody() const { return m_body; }
    uint8_t getLegs() const { return m_legs; }
    uint8_t getFeet() const { return m_feet; }
    const Color& getHeadColor() const { return m_headColor; }
    const Color& getBodyColor() const { return m_bodyColor; }
    const Color& getLegsColor() const { return m_legsColor; }
    const Color& getFeetColor() const { return m_feetColor; }

    void setCategory(Krv::ThingCategory category) { m_category = category; }
    void setId(uint16_t id) { m_id = id; }
    void setAuxId(uint16_t id) { m_auxId = id; }
    void setAddons(uint8_t addons) { m_addons = addons; }
    void setMount(uint16_t mount) { m_mount = mount; }
    void setFamiliar(uint16_t familiar) { m_familiar = familiar; }
    void setWings(uint16_t wings) { m_wings = wings; }
    void setAura(uint16_t aura) { m_aura = aura; }
    void setEffects(uint16_t effects) { m_effects = effects; }
    void setShader(const std::string& shader) { m_shader = shader; }
    void setTemporary(bool temporary) { m_temporary = temporary; }
    // Each stores the low 8 bits of the index and, when it changed, its colour.
    void setHead(int index) { setPart(m_head, m_headColor, index); }
    void setBody(int index) { setPart(m_body, m_bodyColor, index); }
    void setLegs(int index) { setPart(m_legs, m_legsColor, index); }
    void setFeet(int index) { setPart(m_feet, m_feetColor, index); }

    // The same look: every id, colour index, addon and the shader (not the lent flag).
    bool operator==(const Outfit& other) const;

private:
    static void setPart(uint8_t& stored, Color& color, int index);

    Krv::ThingCategory m_category{Krv::ThingInvalidCategory};
    uint16_t m_id{0};
    uint16_t m_auxId{0};
    uint8_t m_addons{0};
    uint16_t m_mount{0}, m_familiar{0}, m_wings{0}, m_aura{0}, m_effects{0};
    std::string m_shader;
    bool m_temporary{false};
    uint8_t m_head{0}, m_body{0}, m_legs{0}, m_feet{0};
    Color m_headColor{Color::white}, m_bodyColor{Color::white}, m_legsColor{Color::white}, m_feetColor{Color::white};
};
