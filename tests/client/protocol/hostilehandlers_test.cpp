/*
 * Checks that the client survives script handlers that misbehave while it is still working on an
 * action or a server message. Each case names one event and its trigger, and runCases tries it
 * with the four hostilities, each in a session of its own. run logs in, prepares the state, arms
 * the Lua handler and fires the trigger, then hands over to the checks for an ended session or for
 * one that goes on. Handlers and C++ share two things: the Lua event log, which events() reads as
 * names joined by "; ", and the Lua counter hostileRuns, which limits the hostility to the first
 * armed event. The last two tests drive the session by hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/game/creature/creature.h"
#include "client/lua/walkbindings.h"
#include "client/map/map.h"
#include "support/mapsessiontest.h"
#include "support/testworld/clientbodies.h"

using namespace testworld;
using namespace maptest;

namespace {

using messages::Area;
using messages::Writer;

// The local player's tile. The row of ground around it runs from x = 98 to 102, with OtherId on 99
// and RatId on 101, so 102 is free for a step or a newcomer.
const Position Here(100, 100, 7);
// The Lua snippets below repeat these ids as literals (0x10000001, 5 and 7), so a changed id has
// to be changed there too.
constexpr uint32_t PlayerId = 0x10000001;
constexpr uint32_t RatId = 5;
constexpr uint32_t OtherId = 7;
constexpr uint32_t NewcomerId = 9;
// The tiles of one floor in a map description, 252.
constexpr int FloorTiles = 18 * 14;

// What a hostile handler does, once, when its event first fires.
enum class Hostility
{
    EndsTheSession,
    RemovesTheObject,
    CleansTheMap,
    RaisesAnError,
};

// The returned word is also the `kind` that the Lua function hostile compares with, so both places
// must agree. "error" has no branch of its own there: it is what the final else handles.
const char* nameOf(Hostility hostility)
{
    switch(hostility) {
        case Hostility::EndsTheSession: return "logout";
        case Hostility::RemovesTheObject: return "remove";
        case Hostility::CleansTheMap: return "clean";
        case Hostility::RaisesAnError: return "error";
    }
    return "";
}

// runCases walks this list. A new hostility needs an entry here, a word in nameOf and a branch in
// the Lua function hostile.
constexpr Hostility AllHostilities[]{Hostility::EndsTheSession, Hostility::RemovesTheObject, Hostility::CleansTheMap,
                                     Hostility::RaisesAnError};

// One event and what fires it: `before` runs first (Lua, then a server message, without the
// handler), `arm` installs the handler (Lua, with `kind` naming the hostility), then the trigger:
// Lua code of an action, or a server message. `sentFirst` is what the action sends before the
// event fires (in hex), the only message besides the logout when the handler ends the session.
struct EventCase
{
    // Appears in the failure trace together with the hostility, as in "attack / logout".
    std::string name{};
    std::string before{};
    // Delivered after `before` and ahead of `arm`, so that `arm` can refer to what it creates,
    // such as container 2.
    std::string beforeMessage{};
    // Runs in one Lua chunk with the local `kind`, which it may use as a name or capture in a
    // function.
    std::string arm{};
    // Decides how the case runs: when it is empty the trigger is `message`, otherwise `message` is
    // not sent.
    std::string action{};
    std::string message{};
    // Left empty, it claims that the event fires before anything of the trigger is sent, so a
    // logout in the handler keeps the request from going out.
    std::string sentFirst{};
    // The pings the message holds.
    int pings = 1;
};

// Counts plain substring matches, so "onPing; onPing" gives 2 for "onPing", found at 0 and 8. A
// longer event name that contains `part` would count as well.
int occurrences(const std::string& text, const std::string& part)
{
    int found = 0;
    for(auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

std::string ping() { return messages::opcodeOnly(0x1E); }
std::string openContainer(uint8_t id) { return Writer{}.u8(0x6E).u8(id).u16(Plain).str("bag").u8(8).u8(0).u8(1).u16(Plain).bytes; }
std::string closeContainer(uint8_t id) { return Writer{}.u8(0x6F).u8(id).bytes; }
// Fires both onAddItem and onSizeChange of an open container, which is why two of the container
// cases share it.
std::string containerAddItem(uint8_t id) { return Writer{}.u8(0x70).u8(id).u16(Plain).bytes; }
// The creatures of startSession stand at stack position 1, above the ground at 0.
std::string removeThing(const Position& pos, uint8_t stackPos)
{
    return Writer{}.u8(0x6C).bytes + messages::mappedThing(pos.x, pos.y, pos.z, stackPos);
}
// Eight floors of 252 tiles, 2016 in all, with ground at index 0 and index 1764, the first tile of
// the first floor and of the last one.
std::string groundArea() { return Area(8 * FloorTiles).tile(0, messages::item(Ground)).tile(7 * FloorTiles, messages::item(Ground)).bytes(); }

// Every way a script handler runs inside an action or a server message of a running session,
// tried with handlers that end the session, remove what fired them, clean the map or fail.
class HostileHandlersTest : public MapSessionTest
{
protected:
    void SetUp() override
    {
        MapSessionTest::SetUp();
        registerWalkLuaInterface();
        // The arm functions record the event before they turn hostile, so it is in the log even
        // when the handler raises an error. Later events are recorded but do no harm, which also
        // stops the events caused by a removal or a logout from starting another one. "remove"
        // takes the object the event fired on if the map knows it as a creature, and the rat
        // otherwise: a handler on container 2 therefore removes creature 5. The watch functions
        // only record.
        ASSERT_EQ(runLua(R"(
            hostileRuns = 0
            local function record(name) eventLog[#eventLog + 1] = name end
            function hostile(kind, object)
                hostileRuns = hostileRuns + 1
                if hostileRuns > 1 then return end
                if kind == "logout" then g_game.forceLogout()
                elseif kind == "remove" then
                    if object and object.getId and g_map.getCreatureById(object:getId()) == object then
                        g_map.removeThing(object)
                    elseif g_map.getCreatureById(5) then
                        g_map.removeThing(g_map.getCreatureById(5))
                    end
                elseif kind == "clean" then g_map.clean()
                else error("hostile handler fails") end
            end
            function armGame(name, kind)
                g_game[name] = function(...) record(name); hostile(kind) end
            end
            function armObject(object, name, kind)
                object[name] = function(self, ...) record(name); hostile(kind, self) end
            end
            function watchGame(names)
                for _, name in ipairs(names) do g_game[name] = function() record(name) end end
            end
            function watchObject(object, names)
                for _, name in ipairs(names) do object[name] = function() record(name) end end
            end
        )"),
                  "");
    }
    void TearDown() override
    {
        // These handlers sit on the classes and not on one object, so they would outlast the
        // session and fire for the creatures and containers of later tests.
        runLua("Creature.onAppear = nil Creature.onCreate = nil Container.onOpen = nil");
        MapSessionTest::TearDown();
    }

    // A fresh session with the local player in the middle of a row of ground, a monster east of
    // it and another player west of it.
    void startSession()
    {
        // The previous run may have left a live session or a dead one. The client side is ended
        // and pumped first, then the server side is closed and its framing reset, so that the new
        // login starts from nothing.
        g_game.processDisconnect();
        pumpClient();
        world.close();
        world.resetFraming();
        loginAndTakeLoginMessage();
        // An empty delivery is enough to start the game, and with it the client sends the message
        // taken off the wire next.
        deliver("");
        // The fight modes the client sends as the game starts.
        ASSERT_TRUE(world.receive().has_value());
        // No map description is delivered here, so the centre and the ground are set directly on
        // the map.
        g_map.setCentralPosition(Here);
        for(int dx = -2; dx <= 2; ++dx)
            g_map.addThing(Item::create(Ground), Position(uint16_t(Here.x + dx), Here.y, Here.z));
        deliver(messages::tileAddThing(Here.x, Here.y, Here.z, messages::newCreature(0, PlayerId, 0, "Knight")) +
                messages::tileAddThing(Here.x + 1, Here.y, Here.z, messages::newCreature(0, RatId, 1, "rat")) +
                messages::tileAddThing(Here.x - 1, Here.y, Here.z, messages::newCreature(0, OtherId, 0, "Other")));
        ASSERT_TRUE(g_map.getCreatureById(RatId));
        // Installed after the creatures have arrived, so their arrival is not recorded by these
        // watchers. They replace the handlers a previous case left on g_game, and the class
        // handlers are cleared. Resetting hostileRuns gives the next armed handler its one hostile
        // run; without it only the first run of a test would be hostile.
        ASSERT_EQ(runLua(R"(
            hostileRuns = 0
            watchGame({"onGameStart", "onGameEnd", "onConnectionFailing", "onPing", "onTeleport", "onMapKnown",
                "onMapDescription", "onAttackingCreatureChange", "onFollowingCreatureChange", "onCancelAttackAndFollow",
                "onAutoWalk", "onWalk", "onForceWalk", "onFightModeChange", "onChaseModeChange", "onSafeFightChange",
                "onPVPModeChange"})
            Creature.onAppear = nil
            Creature.onCreate = nil
            Container.onOpen = nil
            for _, id in ipairs({0x10000001, 5, 7}) do
                watchObject(g_map.getCreatureById(id), {"onAppear", "onDisappear", "onWalk", "onPositionChange",
                    "onHealthPercentChange"})
            end
        )"),
                  "");
        // Drops the events of the login and marks the log, so that the checks in run concern the
        // case alone.
        events();
        log.mark();
    }

    // Runs the case with the hostility: no crash, no leak warning, and what it leaves behind
    // is what the rules say.
    void run(const EventCase& c, Hostility hostility)
    {
        SCOPED_TRACE(c.name + " / " + nameOf(hostility));
        // The preparation runs before the handler is armed, as it often fires the very event under
        // test: a follow in `before` would otherwise use up the one hostile run.
        startSession();
        // What the preparation sends is taken off the wire.
        clientBodiesOf(world, [&] { EXPECT_EQ(runLua(c.before), ""); });
        if(!c.beforeMessage.empty())
            deliver(c.beforeMessage);
        // Events of the preparation are thrown away here, so that they can't be mistaken for
        // events of the trigger.
        events();
        // Builds a chunk such as "local kind = 'logout' armGame('onPing', kind)". Being a local of
        // the same chunk, `kind` stays reachable for functions that `arm` defines.
        ASSERT_EQ(runLua("local kind = '" + std::string(nameOf(hostility)) + "' " + c.arm), "");
        std::string sent;
        // An action fires its handler inside runLua, so the outcome is settled when this returns.
        // A message is merely sent: the client reads it when one of the two expect methods pumps
        // it.
        if(!c.action.empty())
            sent = clientBodiesOf(world, [&] { EXPECT_EQ(runLua(c.action), ""); });
        else
            world.send(c.message);
        if(hostility == Hostility::EndsTheSession)
            expectDeadSession(c, sent);
        else
            expectLiveSession(c, hostility, sent);
        // These hold for all four hostilities. A failing handler must not surface as a parse
        // exception either, since its error has to stay with the handler and not stop the parser.
        EXPECT_EQ(log.count("destroyed but still have"), 0);
        EXPECT_EQ(log.count("Unhandled opcode"), 0);
        EXPECT_EQ(log.count("parse message exception"), 0);
    }

    // Cases times four sessions: the eleven cases of the first test log in 44 times.
    void runCases(const std::vector<EventCase>& cases)
    {
        for(const EventCase& c : cases)
            for(const Hostility hostility : AllHostilities)
                run(c, hostility);
    }

    // The session ended in the handler: nothing of the rest of the action or message happened.
    void expectDeadSession(const EventCase& c, const std::string& sent)
    {
        // For a message the client is pumped until the protocol is gone. For an action it is gone
        // already, and clientBodiesOf reports "no session" and leaves what was sent on the wire
        // for the loop below.
        if(c.action.empty())
            ASSERT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
        else
            EXPECT_EQ(sent, "no session");
        // The logout is the last message of the session.
        std::string bodies;
        // Collects up to three messages as hex, joined by " | ", and stops at the logout, 0x14.
        // For the fight mode case it reads "A0 01 00 01", then the logout, and so equals
        // sentFirst.
        for(int i = 0; i < 3; ++i) {
            const auto body = world.receive();
            if(!body || *body == "\x14")
                break;
            bodies += (bodies.empty() ? "" : " | ") + hexBytes(*body);
        }
        EXPECT_EQ(bodies, c.sentFirst);
        EXPECT_TRUE(world.sawClientClose());
        // Lets the client run what it had put off until after the close, so that late events are
        // in the log before it is read.
        pumpClient();
        const std::string seen = events();
        // The search stops at the first onGameEnd, so a second one would stay in `after` and fail
        // the check.
        const auto end = seen.find("onGameEnd");
        ASSERT_NE(end, std::string::npos) << seen;
        // After the end only the events of the end itself: the creatures taken off the map
        // disappear and lose their position.
        std::string after = seen.substr(end + std::string("onGameEnd").size());
        // Strips the two permitted events wherever they stand: "; onDisappear; onPositionChange"
        // becomes empty, while a "; onPing" from the unread rest of the message would remain.
        for(const std::string leaving : {"; onDisappear", "; onPositionChange"})
            for(std::size_t at = after.find(leaving); at != std::string::npos; at = after.find(leaving))
                after.erase(at, leaving.size());
        EXPECT_EQ(after, "") << seen;
        EXPECT_FALSE(g_game.isOnline());
        // The state has to be gone along with the connection: containers, known creatures and the
        // tile under the player. The Lua line asks the same of the containers as scripts see them.
        EXPECT_TRUE(g_game.getContainers().empty());
        EXPECT_EQ(g_map.knownCreatureCount(), 0u);
        EXPECT_FALSE(g_map.getTile(Here));
        EXPECT_EQ(runLua("assert(#g_game.getContainers() == 0)"), "");
    }

    // The session goes on: later messages are read, and what the map and the game hold agrees.
    void expectLiveSession(const EventCase& c, Hostility hostility, const std::string& sent)
    {
        // For a message case this is where the client reads the message, because run only sent it.
        // The events it returns include those of the case.
        const std::string seen = deliver("");
        EXPECT_TRUE(g_game.isOnline());
        // The failing event counts too, since it is recorded before the error is raised: in the
        // "ping" case the first of three pings fails and onPing is still expected three times. For
        // an action the request must have gone out in spite of the error.
        if(hostility == Hostility::RaisesAnError) {
            EXPECT_GE(log.count("hostile handler fails"), 1);
            // The rest of the message was still read: each of its pings came through.
            if(c.action.empty())
                EXPECT_EQ(occurrences(seen, "onPing"), c.pings) << seen;
            else
                EXPECT_NE(sent, "") << seen;
        }
        expectHeldCountsAgree();
    }

    // Compares the two views in both directions, from the tiles to the known creatures and back.
    // It looks at the five tiles of the row alone, so a case must not leave a creature on the map
    // anywhere else.
    static void expectHeldCountsAgree()
    {
        for(const auto& [id, container] : g_game.getContainers())
            EXPECT_FALSE(container->isClosed()) << int(id);
        // Every creature standing on the row is known; every known one that is on the map stands there.
        std::set<uint32_t> standing;
        for(int dx = -2; dx <= 2; ++dx) {
            // A handler that cleaned the map may have left no tile here, which is not a failure.
            const TilePtr tile = g_map.getTile(Position(uint16_t(Here.x + dx), Here.y, Here.z));
            if(!tile)
                continue;
            for(const ThingPtr& thing : tile->getThings()) {
                if(!thing->isCreature())
                    continue;
                standing.insert(thing->getId());
                EXPECT_EQ(g_map.getCreatureById(thing->getId()), thing);
                EXPECT_EQ(thing->getPosition(), tile->getPosition());
            }
        }
        // Ids the map does not know are passed over, as NewcomerId is in most cases. So are
        // creatures that are known but were taken off the map or have no valid position.
        for(const uint32_t id : {PlayerId, RatId, OtherId, NewcomerId}) {
            const CreaturePtr creature = g_map.getCreatureById(id);
            if(creature && !creature->isRemoved() && creature->getPosition().isValid()) {
                EXPECT_TRUE(standing.contains(id)) << id;
            }
        }
    }
};

// Covers events that a request fires while it is being carried out, including those of a state it
// ends: attacking while following also fires onFollowingCreatureChange. The two cases with
// sentFirst send their request before the event, the others after it.
TEST_F(HostileHandlersTest, GameEventsOfActions)
{
    const std::string followRat = "g_game.follow(g_map.getCreatureById(5))";
    const std::string attackRat = "g_game.attack(g_map.getCreatureById(5))";
    const std::string autoWalk = "g_game.autoWalk({3}, g_game.getLocalPlayer():getPosition())";
    // Yields for example "armGame('onWalk', kind)", where `kind` is left for the chunk built in
    // run to define.
    const auto arm = [](const char* event) { return fmt::format("armGame('{}', kind)", event); };
    runCases({
        {.name = "attack", .arm = arm("onAttackingCreatureChange"), .action = attackRat},
        {.name = "follow", .arm = arm("onFollowingCreatureChange"), .action = followRat},
        {.name = "attack ends following", .before = followRat, .arm = arm("onFollowingCreatureChange"), .action = attackRat},
        {.name = "follow ends the attack", .before = attackRat, .arm = arm("onAttackingCreatureChange"), .action = followRat},
        {.name = "cancel ends following", .before = followRat, .arm = arm("onFollowingCreatureChange"),
         .action = "g_game.cancelAttackAndFollow()"},
        {.name = "cancel, its own event", .arm = arm("onCancelAttackAndFollow"), .action = "g_game.cancelAttackAndFollow()",
         .sentFirst = "BE"},
        {.name = "stop ends following", .before = followRat, .arm = arm("onFollowingCreatureChange"), .action = "g_game.stop()"},
        {.name = "auto walk", .arm = arm("onAutoWalk"), .action = autoWalk},
        {.name = "auto walk ends following", .before = followRat, .arm = arm("onFollowingCreatureChange"), .action = autoWalk},
        {.name = "walk", .arm = arm("onWalk"), .action = "g_game.walk(3)"},
        {.name = "fight mode", .arm = arm("onFightModeChange"), .action = "g_game.setFightMode(1)", .sentFirst = "A0 01 00 01"},
    });
}

// The ping at the end of each message shows whether the rest was read: it must come through after
// a handler error and must leave no event after a logout.
TEST_F(HostileHandlersTest, GameEventsOfServerMessages)
{
    const auto arm = [](const char* event) { return fmt::format("armGame('{}', kind)", event); };
    runCases({
        {.name = "ping", .arm = arm("onPing"), .message = ping() + ping() + ping(), .pings = 3},
        {.name = "teleport", .arm = arm("onTeleport"), .message = messages::mapDescription(100, 100, 7, groundArea()) + ping()},
        {.name = "player modes", .arm = arm("onFightModeChange"), .message = Writer{}.u8(0xA7).u8(1).u8(1).u8(0).bytes + ping()},
        {.name = "attack cancel", .before = "g_game.attack(g_map.getCreatureById(5))", .arm = arm("onAttackingCreatureChange"),
         .message = Writer{}.u8(0xA3).bytes + ping()},
    });
}

TEST_F(HostileHandlersTest, TheProtocolsOpcodeHook)
{
    // The hook sits on the protocol object, so it has to be set after the login and goes with the
    // session. Returning false leaves the opcode to the normal parser, and an error must do the
    // same: the first ping, whose hook fails, is among the three expected.
    const std::string arm = R"(
        g_game.getProtocolGame().onOpcode = function(protocol, opcode, msg)
            eventLog[#eventLog + 1] = "onOpcode"
            hostile(kind)
            return false
        end)";
    runCases({
        {.name = "pings and a container", .arm = arm, .message = ping() + openContainer(2) + ping() + ping(), .pings = 3},
        {.name = "a map description", .arm = arm, .message = messages::mapDescription(100, 100, 7, groundArea()) + ping()},
    });
}

TEST_F(HostileHandlersTest, CreatureEvents)
{
    // Takes a Lua expression for the object, either one creature or the class Creature. The class
    // serves for creation and appearance, where the newcomer does not exist yet when the handler
    // is armed.
    const auto arm = [](const char* object, const char* event) { return fmt::format("armObject({}, '{}', kind)", object, event); };
    const char* rat = "g_map.getCreatureById(5)";
    // Moves the rat from 101 to 102, the last tile of the row and so still within reach of
    // expectHeldCountsAgree.
    const std::string stepEast = messages::creatureMove(messages::mappedCreature(RatId), Here.x + 2, Here.y, Here.z);
    // Where one message changes several values, watchObject records the events that follow the
    // armed one. After a logout in the health handler, for instance, an onDeath would show up
    // behind onGameEnd and fail the case.
    runCases({
        {.name = "health", .arm = arm(rat, "onHealthPercentChange"),
         .message = messages::creatureUpdate(0x8C, RatId, Writer{}.u8(30).bytes) +
                    messages::creatureUpdate(0x8C, OtherId, Writer{}.u8(30).bytes) + ping()},
        {.name = "death", .arm = arm(rat, "onHealthPercentChange") + " watchObject(" + rat + ", {'onDeath'})",
         .message = messages::creatureUpdate(0x8C, RatId, Writer{}.u8(0).bytes) + ping()},
        {.name = "position change", .arm = arm(rat, "onPositionChange"), .message = stepEast + ping()},
        // A creature's record fires an event for each field that changed.
        {.name = "record", .arm = arm(rat, "onHealthPercentChange") + " watchObject(" + rat + ", {'onOutfitChange', 'onSpeedChange'})",
         .message = Writer{}.u8(0x6B).bytes + messages::mappedThing(Here.x + 1, Here.y, Here.z, 1) +
                    messages::knownCreature(RatId, 50, 2, 2, 300) + ping()},
        {.name = "speeds", .arm = arm(rat, "onSpeedChange") + " watchObject(" + rat + ", {'onBaseSpeedChange'})",
         .message = messages::creatureUpdate(0x8F, RatId, Writer{}.u16(250).u16(300).bytes) + ping()},
        {.name = "a step", .arm = arm(rat, "onWalk"), .message = stepEast + ping()},
        {.name = "creation", .arm = arm("Creature", "onCreate"),
         .message = messages::tileAddThing(Here.x + 2, Here.y, Here.z, messages::newCreature(0, NewcomerId, 1, "bat")) + ping()},
        {.name = "appearance", .arm = arm("Creature", "onAppear"),
         .message = messages::tileAddThing(Here.x + 2, Here.y, Here.z, messages::newCreature(0, NewcomerId, 1, "bat")) + ping()},
        // The disappearance comes after the message, which has answered its ping by then.
        {.name = "disappearance", .arm = arm(rat, "onDisappear"),
         .message = removeThing({uint16_t(Here.x + 1), Here.y, Here.z}, 1) + ping(), .sentFirst = "1E"},
    });
}

// Messages that change several values of the local player, each with its own event.
TEST_F(HostileHandlersTest, LocalPlayerEvents)
{
    // The tripled braces give a Lua table around `later`, as in "watchObject(player,
    // {'onBaseSkillChange'})". `later` must not name the armed event, because watchObject runs
    // second and would replace the hostile handler.
    const auto arm = [](const char* event, const char* later) {
        return fmt::format("local player = g_game.getLocalPlayer() armObject(player, '{}', kind) watchObject(player, {{{}}})",
                           event, later);
    };
    Writer skills;
    // Seven pairs follow the opcode, from 10 and 0 for the first skill to 16 and 6 for the last,
    // so the handler strikes while six skills are still to come.
    skills.u8(0xA1);
    for(uint8_t skill = 0; skill < 7; ++skill)
        skills.u8(10 + skill).u8(skill);
    runCases({
        {.name = "statistics", .arm = arm("onHealthChange", "'onFreeCapacityChange', 'onExperienceChange', 'onLevelChange', 'onManaChange'"),
         .message = Writer{}.u8(0xA0).u16(100).u16(150).u16(30000).u32(5000).u8(8).u8(40).u16(30).u16(40).u8(0).u8(0).u16(0).u8(0).bytes +
                    ping()},
        {.name = "skills", .arm = arm("onSkillChange", "'onBaseSkillChange'"), .message = skills.bytes + ping()},
        {.name = "basic data", .arm = arm("onPremiumChange", "'onVocationChange', 'onSpellsChange'"),
         .message = Writer{}.u8(0x9F).u8(1).u8(4).u16(2).u8(10).u8(11).bytes + ping()},
        {.name = "coin balances", .arm = "armGame('onResourcesBalanceChange', kind)",
         .message = messages::coinBalance({10, 20}) + ping()},
    });
}

TEST_F(HostileHandlersTest, ContainerEvents)
{
    const auto arm = [](const char* object, const char* event) { return fmt::format("armObject({}, '{}', kind)", object, event); };
    // The second container behind the trigger is the rest of the message: after a logout it must
    // not be opened, or getContainers would not be empty.
    runCases({
        {.name = "open", .arm = arm("Container", "onOpen"), .message = openContainer(2) + openContainer(3) + ping()},
        {.name = "add", .beforeMessage = openContainer(2), .arm = arm("g_game.getContainer(2)", "onAddItem"),
         .message = containerAddItem(2) + openContainer(3) + ping()},
        {.name = "size", .beforeMessage = openContainer(2), .arm = arm("g_game.getContainer(2)", "onSizeChange"),
         .message = containerAddItem(2) + openContainer(3) + ping()},
        {.name = "close", .beforeMessage = openContainer(2), .arm = arm("g_game.getContainer(2)", "onClose"),
         .message = closeContainer(2) + openContainer(3) + ping()},
    });
}

// The game start of the first message ends the session: nothing of that message is read.
TEST_F(HostileHandlersTest, ALogoutAtTheGameStartLeavesTheRestOfItsMessageUnread)
{
    // Logs in as startSession does but stops short of the first delivery, since that would start
    // the game before the handler is armed.
    g_game.processDisconnect();
    pumpClient();
    world.close();
    world.resetFraming();
    loginAndTakeLoginMessage();
    ASSERT_EQ(runLua(R"(
        watchGame({"onGameEnd", "onConnectionFailing", "onTeleport", "onMapKnown", "onMapDescription", "onPing"})
        armGame("onGameStart", "logout"))"),
              "");
    events();
    // One message holds a map, a container and a ping, so that each of them would leave a trace if
    // it were read after the logout.
    world.send(messages::mapDescription(100, 100, 7, groundArea()) + openContainer(2) + ping());
    ASSERT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
    // The fight modes go out as the game starts, before its event; then only the logout.
    EXPECT_TRUE(world.receive().has_value());
    EXPECT_EQ(world.receive(), std::string("\x14"));
    EXPECT_TRUE(world.sawClientClose());
    pumpClient();
    EXPECT_EQ(events(), "onGameStart; onGameEnd");
    EXPECT_TRUE(g_game.getContainers().empty());
    EXPECT_EQ(g_map.knownCreatureCount(), 0u);
    // The corner of the described area, (100 - 8, 100 - 6), where groundArea has its first ground.
    EXPECT_FALSE(g_map.getTile({92, 94, 7}));
}


// A disappearance handler that puts the creature back leaves it where it was put.
TEST_F(HostileHandlersTest, ACreaturePutBackByItsDisappearanceHandlerKeepsItsPlace)
{
    startSession();
    // Replaces the recording watcher on the rat. The attack is started so that the test can also
    // see whether the target outlives the removal.
    ASSERT_EQ(runLua(R"(
        g_game.attack(g_map.getCreatureById(5))
        g_map.getCreatureById(5).onDisappear = function(self) g_map.addThing(self, {x = 102, y = 100, z = 7}, -1) end)"),
              "");
    deliver(removeThing({uint16_t(Here.x + 1), Here.y, Here.z}, 1));
    // The disappearance is handled after the message, so the handler must get its turn before the
    // rat is looked up.
    pumpClient();
    const CreaturePtr rat = g_map.getCreatureById(RatId);
    ASSERT_TRUE(rat);
    // The cleanup that follows the handler must notice the creature is back on the map: it stays
    // known, keeps its new tile, is listed there once above the ground, and remains the attacked
    // creature.
    EXPECT_FALSE(rat->isRemoved());
    EXPECT_EQ(rat->getPosition(), Position(102, 100, 7));
    EXPECT_EQ(things({102, 100, 7}), "100 5");
    EXPECT_EQ(g_game.getAttackingCreature(), rat);
}

} // namespace
