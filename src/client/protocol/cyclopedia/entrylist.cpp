// The cyclopedia's entry list: read to its end only, so that the next message starts in place.
#include "client/protocol/cyclopedia/cyclopediawire.h"
#include "client/protocol/protocolgame.h"

using namespace cyclopedia::wire;

namespace {

// Two bytes when the flag before them is set.
void skipFlaggedPair(InputMessage& msg, uint8_t flag)
{
    // The caller has already read the flag, which lets case 3 below use the same value again later
    // in its entry.
    if(flag != 0) {
        msg.getU8();
        msg.getU8();
    }
}

void skipEntry(InputMessage& msg)
{
    msg.getU32();
    msg.getU8();
    // This byte picks the layout of the rest. For a value without a case nothing more is read, so
    // such an entry is just the six bytes taken so far.
    switch(msg.getU8()) {
        case 0: {
            // The numbers follow only a name that is not empty: 12 bytes, or 20 when the byte
            // after the name is not zero.
            const bool named = !msg.getString().empty();
            const uint8_t twice = msg.getU8();
            msg.getU8();
            if(named) {
                msg.getU32();
                msg.getU64();
                if(twice != 0)
                    msg.getU64();
            }
            break;
        }
        case 2:
            msg.getString();
            msg.getU32();
            skipFlaggedPair(msg, msg.getU8());
            break;
        case 3: {
            msg.getString();
            msg.getU32();
            const uint8_t first = msg.getU8();
            skipFlaggedPair(msg, first);
            msg.getU32();
            msg.getString();
            msg.getU8();
            msg.getU64();
            skipFlaggedPair(msg, msg.getU8());
            // The first flag counts twice: for its pair above and for this closing byte.
            if(first != 0)
                msg.getU8();
            break;
        }
        case 4:
            msg.getString();
            msg.getU32();
            // Seven more bytes when the flag is set, four when it is not.
            if(msg.getU8() != 0) {
                msg.getU8();
                msg.getU8();
                msg.getU32();
                msg.getU8();
            } else
                msg.getU32();
            break;
        default: break;
    }
}

} // namespace

void ProtocolGame::parseCyclopediaEntryList(const InputMessagePtr& msg)
{
    const uint16_t count = msg->getU16();
    // Six bytes is the header that each entry has, whatever its kind.
    checkCount(*msg, count, 6);
    for(uint16_t i = 0; i < count; ++i)
        skipEntry(*msg);
}
