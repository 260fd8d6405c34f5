/*
 * Checks that an inspection message raises one event for a character and another for an item,
 * depending on its kind byte. Each case builds the body by hand, lets messages::inspection put the
 * header in front and compares the event text. Bodies that can't be read to their end must give
 * "error" and no event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cyclopediasessiontest.h"

using namespace testworld;

namespace {

using messages::Writer;
using messages::inspection;

constexpr int OutfitDecorations = 118;
constexpr uint8_t CharacterKind = 1, ItemKind = 0;

// Inspections of a character or an item, and the item information texts.
class InspectionTest : public CyclopediaSessionTest
{
protected:
    // The outfit has type 0 followed by an item id instead of colours, so it shows as auxType=105
    // with the colours at 0.
    static Writer& appleOutfit(Writer& w) { return w.u8(0).u16(Apple); }

    // An inspected character with a helmet, without or with the outfit's decorations.
    static std::string character(uint32_t creatureId, bool decorations)
    {
        Writer w;
        // One inventory item in slot 1, with zero imbuements and zero descriptions; the
        // character's name comes after the whole item list.
        w.u8(1).u8(1).str("helmet").u16(Helmet).u8(0).u8(0).str("Bob");
        appleOutfit(w);
        // These four fields are on the wire only with the OutfitDecorations feature, so
        // `decorations` must agree with the case's features. They become wings, auras, effects and
        // shaders, in that order.
        if(decorations)
            w.u16(3).u16(4).u16(5).str("glow");
        w.u8(2).str("Level").str("80").str("Vocation").str("Knight");
        return inspection(CharacterKind, 9, creatureId, w.bytes);
    }
};

// Items show as id and count: the helmet has id 101, and no count is sent for it, hence x0.
const std::string HelmetEntry = "{descriptions={}, imbuements={}, item=item101x0, name=helmet, slot=1}";
const std::string BobDescriptions = "{{key=Level, value=80}, {key=Vocation, value=Knight}}";

} // namespace

TEST_F(InspectionTest, ACharacterInspectionNamesTheInspectedCreature)
{
    // The type is 3 although the header carries 9; an item inspection reports the type it was
    // sent.
    const std::string fields = ", inspectionType=3, inventoryItems={" + HelmetEntry + "}, outfit=";
    expectCases({
        {"without decorations the outfit stays as read", 1100, {}, character(77, false),
         "onParseCharacterInspection {creatureId=77" + fields +
             "{auxType=105, body=0, feet=0, head=0, legs=0, type=0}, playerDescriptions=" + BobDescriptions +
             ", playerName=Bob}"},
        {"the decorations replace the outfit's", 1100, {OutfitDecorations}, character(3000000000u, true),
         "onParseCharacterInspection {creatureId=3000000000" + fields +
             "{auras=4, auxType=105, body=0, effects=5, feet=0, head=0, legs=0, shaders=glow, type=0, wings=3}, "
             "playerDescriptions=" + BobDescriptions + ", playerName=Bob}"},
    });
}

TEST_F(InspectionTest, AnItemInspectionGoesToTheItemDetail)
{
    // Kinds 0 and 3 both lead to onParseItemDetail, and the first byte of the body, 9 in the first
    // case, isn't reported. In the last two cases the item id 999 is unknown, or 200 descriptions
    // are announced with no bytes left. The bare "error" there also shows that no half-filled
    // event went out.
    expectCases({
        {"with imbuements and descriptions", 1100, {},
         inspection(ItemKind, 4, 12, Writer{}.u8(9).str("sword").u16(Sword).u8(2).u16(1).u16(2).u8(1).str("Attack").str("7").bytes),
         "onParseItemDetail {creatureId=12, descriptions={{key=Attack, value=7}}, imbuements={1, 2}, inspectionType=4, "
         "item=item104x0, name=sword}"},
        {"both counts are there when empty", 1100, {},
         inspection(3, 0, 0, Writer{}.u8(0).str("apple").u16(Apple).u8(0).u8(0).bytes),
         "onParseItemDetail {creatureId=0, descriptions={}, imbuements={}, inspectionType=0, item=item105x0, name=apple}"},
        {"an unknown item ends the message", 1100, {},
         inspection(ItemKind, 4, 12, Writer{}.u8(0).str("x").u16(999).u8(0).u8(0).bytes), "error"},
        {"a description count past the end reads nothing", 1100, {},
         inspection(ItemKind, 4, 12, Writer{}.u8(0).str("x").u16(Apple).u8(0).u8(200).bytes), "error"},
    });
}

