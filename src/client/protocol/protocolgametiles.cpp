// Messages that change single tiles, the world's light and clock, and floating texts on the map.
#include <memory>
#include <string>

#include "client/game/animatedtext.h"
#include "client/lua/gameevents.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirefeatures.h"
#include "client/game/game.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

// These handlers decode the server's changes to single tiles and apply them to `g_map`, and they
// pass light and clock changes to the event handlers. Adding names a position, while transforming
// and removing look up an existing thing with `getMappedThing`; if that finds nothing, an error is
// logged and the map stays as it was.
void ProtocolGame::parseUpdateTile(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    setTileDescription(msg, pos);
}

void ProtocolGame::parseTileAddThing(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    // Without the feature no byte is sent, and -1 is passed in place of a stack position.
    const int stackPos = g_game.getFeature(wire::TileAddStackPos) ? msg->getU8() : -1;
    const ThingPtr thing = getThing(msg);
    g_map.addThing(thing, pos, int16_t(stackPos));
}

void ProtocolGame::parseTileTransformThing(const InputMessagePtr& msg)
{
    const ThingPtr thing = getMappedThing(msg);
    // The new thing is read before the old one is tested, so the message is consumed in full even
    // when the lookup failed.
    const ThingPtr newThing = getThing(msg);
    if(!thing) {
        g_logger.error("ProtocolGame::parseTileTransformThing: no thing");
        return;
    }
    // Place and stack position are noted before the removal, so that the new thing can go where
    // the old one stood.
    const Position pos = thing->getPosition();
    const int stackPos = thing->getStackPos();
    // The removal runs the tile's handlers: one that ends the session gets nothing put back.
    const uint32_t session = g_game.getSessionSerial();
    if(!g_map.removeThing(thing)) {
        g_logger.error("ProtocolGame::parseTileTransformThing: unable to remove thing");
        return;
    }
    stopIfSessionEnded(session);
    g_map.addThing(newThing, pos, int16_t(stackPos));
}

void ProtocolGame::parseTileRemoveThing(const InputMessagePtr& msg)
{
    const ThingPtr thing = getMappedThing(msg);
    if(!thing) {
        g_logger.error("ProtocolGame::parseTileRemoveThing: no thing");
        return;
    }
    if(!g_map.removeThing(thing))
        g_logger.error("ProtocolGame::parseTileRemoveThing: unable to remove thing");
}

void ProtocolGame::parseWorldLight(const InputMessagePtr& msg)
{
    const Light oldLight = g_map.getLight();
    // Braces evaluate their items from left to right, so the first byte goes to the first value;
    // parentheses would not promise that order.
    const Light light{msg->getU8(), msg->getU8()};
    g_map.setLight(light);
    // The event fires only on a real change, after the map has the new light; the old one was
    // copied beforehand.
    if(light.intensity != oldLight.intensity || light.color != oldLight.color)
        callGameEvent("onWorldLightChange", light, oldLight);
}

void ProtocolGame::parseAnimatedText(const InputMessagePtr& msg)
{
    const Position pos = getPosition(msg);
    const uint8_t color = msg->getU8();
    const std::string text = msg->getString();
    g_map.addAnimatedText(std::make_shared<AnimatedText>(text, color), pos);
}

void ProtocolGame::parseWorldTime(const InputMessagePtr& msg)
{
    const uint8_t hour = msg->getU8();
    const uint8_t minute = msg->getU8();
    callGameEvent("onChangeWorldTime", hour, minute);
}
