#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/game/gameconfig.h"
#include "client/lua/mapbindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/protocol/protocolgame.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "client/things/support/datwriter.h"
#include "net/inputmessage.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

namespace maptest {

// Item ids of the generated thing types; creatures have look types 1 and 2.
enum ItemId : uint16_t
{
    Ground = 100, Stackable, Plain, Box
};

// A session of version 1100 over generated thing types, logged in (unless the test reads the
// messages itself), with the map and the minimap running and the map's events recorded.
class MapSessionTest : public testworld::SessionTest
{
protected:
    static constexpr const char* MapEvents = R"("onMapKnown", "onMapDescription", "onWorldLightChange",
        "onMapChangeAwareRange", "onPlayerHelpersUpdate")";

    void SetUp() override
    {
        SessionTest::SetUp();
        using namespace assetgen;
        std::array<std::vector<DatThing>, 4> types;
        types[0] = {DatThing{}.attr(0, u16Data(150)), DatThing{}.attr(5), DatThing{}, DatThing{}.attr(4)};
        types[1] = {DatThing{}, DatThing{}};
        // Effect 13 is what an invisible creature shows.
        types[2].resize(13);
        userDir.write("things.dat", writeDat(1, types, DatLayout{1100}));
        AssetVersion version;
        version.clientVersion = 1100;
        g_things.init();
        ASSERT_TRUE(g_things.loadDat("/things", version));
        registerMapLuaInterface();
        g_minimap.init();
        g_map.init();
        recordEvents(MapEvents);
        runLua(R"(
            markers = 0
            local function at(pos) return pos and pos.x .. "," .. pos.y .. "," .. pos.z or "nowhere" end
            function g_game.onTeleport(player, newPos, oldPos)
                eventLog[#eventLog + 1] = "onTeleport " .. player:getName() .. " " .. at(newPos) .. " " .. at(oldPos)
            end
            function g_game.onChangeWorldTime(hour, minute) markers = markers + 1; worldTime = hour .. ":" .. minute end
            function creatureEvents(id, names)
                local creature = g_map.getCreatureById(id)
                for _, name in ipairs(names) do
                    creature[name] = function() eventLog[#eventLog + 1] = name .. " " .. id end
                end
            end
        )");
        if(logsIn()) {
            useVersion(1100);
            loginAndTakeLoginMessage();
            // The first game message starts the game.
            deliver("");
        }
        log.mark();
    }
    void TearDown() override
    {
        g_game.processDisconnect();
        g_map.terminate();
        // The creatures' disappearance events run while their Lua state lives.
        testworld::pumpClient();
        g_minimap.terminate();
        g_things.unload();
        SessionTest::TearDown();
    }

    // After a session the test ended: a new connection and a new player, the game started.
    void startAnotherSession()
    {
        g_game.processDisconnect();
        world.close();
        loginAndTakeLoginMessage();
        deliver("");
        events();
    }

    // Without a login the test reads messages itself, in any version (see parse).
    virtual bool logsIn() const { return true; }

    // Reads the game messages with a protocol of no session; what was left unread.
    int parse(const std::string& bytes)
    {
        const auto protocol = std::make_shared<ProtocolGame>();
        const auto msg = InputMessage::create();
        msg->setBuffer(bytes);
        protocol->parseMessage(msg);
        return msg->getUnreadSize();
    }

    // Sends one server message and waits until the client has read it (a world-time message
    // sent after it has arrived) and run what it queued; the events it raised.
    std::string deliver(const std::string& bytes)
    {
        const long before = markers();
        if(!bytes.empty())
            world.send(bytes);
        world.send(testworld::messages::Writer{}.u8(0xEF).u8(23).u8(59).bytes);
        EXPECT_TRUE(testworld::pumpUntil([&] { return markers() > before; }));
        testworld::pumpClient();
        return events();
    }

    long markers()
    {
        g_lua.getGlobal("markers");
        return g_lua.popInteger();
    }

    // The things of a tile as "id id ..." (creatures by creature id), bottom first as the tile
    // orders them; "-" for no tile.
    static std::string things(const Position& pos)
    {
        const TilePtr& tile = g_map.getTile(pos);
        if(!tile)
            return "-";
        std::string text;
        for(const ThingPtr& thing : tile->getThings())
            text += (text.empty() ? "" : " ") + std::to_string(thing->getId());
        return text;
    }

    LogSince log;
};

} // namespace maptest
