// Server messages that this client has no use for: their fields are read only so that the next
// game message starts in the right place.
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirecounts.h"
#include "client/things/thingtypemanager.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t ItemTiersVersion = 1281;
constexpr uint16_t ByteListTrailerVersion = 1096;
constexpr uint16_t TrackerKindFiveByteVersion = 1285;

using wire::skip;

// Walks the entries one by one, since from ItemTiersVersion an entry takes 10 bytes, or 11 when
// its item type is classified; older entries take 6.
void skipItemEntries(InputMessage& msg)
{
    const uint16_t count = msg.getU16();
    const bool tiers = g_game.getClientVersion() >= ItemTiersVersion;
    for(uint16_t i = 0; i < count; ++i) {
        const uint16_t itemId = msg.getU16();
        if(tiers) {
            const ThingType* type = g_things.getRawThingType(itemId, Krv::ThingCategoryItem);
            // An id without a type counts as unclassified, so no tier byte is read for it.
            if(type && type->getClassification() != 0)
                msg.getU8();
            msg.getU64();
        } else
            msg.getU32();
    }
}

// The kind byte decides how much lies between it and the closing four bytes; a kind without a case
// has nothing there.
void skipTrackerUpdate(InputMessage& msg)
{
    msg.getU8();
    const uint8_t kind = msg.getU8();
    switch(kind) {
        case 0: msg.getU8(); break;
        case 2:
        // The count is read before the skip starts: a count of 5 skips 15 more bytes.
        case 3: skip(msg, msg.getU16() * 3u); break;
        case 4: skip(msg, 2 + 1 + 2 + 2 + 1); break;
        case 5: skip(msg, 2 + 1 + 2 + 2 + (g_game.getClientVersion() >= TrackerKindFiveByteVersion ? 1 : 0)); break;
        default: break;
    }
    msg.getU32();
}

} // namespace

void ProtocolGame::skipDroppedMessage(uint8_t opcode, const InputMessagePtr& msg)
{
    switch(opcode) {
        case 0x19: skip(*msg, 2); break;
        case 0x61: skip(*msg, 18 * 2); break;
        case 0x63: skip(*msg, msg->getU32()); break;
        case 0x85:
            // The two extra bytes follow only the values 0, 1 and 2.
            if(msg->getU8() <= 2)
                msg->getU16();
            break;
        case 0x98: skip(*msg, 4 + 1); break;
        case 0x9A: break;
        case 0x9D: skip(*msg, 4); break;
        case 0x9E:
            skip(*msg, msg->getU8());
            if(g_game.getClientVersion() <= ByteListTrailerVersion)
                msg->getU8();
            break;
        case 0xA8: skip(*msg, 1); break;
        case 0xBB: skipTrackerUpdate(*msg); break;
        case 0xC3:
            msg->getU32();
            // A byte of 1 is followed by two bytes, any other value by one.
            skip(*msg, msg->getU8() == 1 ? 2 : 1);
            break;
        case 0xC6:
            skip(*msg, 4 + 7 + 4);
            skip(*msg, msg->getU16() * 4u);
            break;
        case 0xCD: skipItemEntries(*msg); break;
        case 0xD9: skip(*msg, 2); break;
        case 0xE1: skip(*msg, 4 + 1); break;
        // Nothing is read here, so a dropped opcode that has fields needs its own case, or the
        // next message would start inside this one.
        default: break;
    }
}
