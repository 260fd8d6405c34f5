/*
 * Checks what an object does when effects and widgets are attached to it and leave it again, above
 * all when a Lua handler detaches or attaches something in the middle of a detachment. The
 * fixture's owner records its C++ hooks in a vector, while the handlers that effect() and widget()
 * install write to the Lua table `events`; a test compares both with the expected order. Time
 * stands still unless a test moves it, and deferred work runs only when a test polls the
 * dispatcher. Several tests run one scenario over a table of cases and must empty the owner
 * between rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "client/game/attachedeffect.h"
#include "client/game/item.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "client/things/support/thingtexturetest.h"
#include "support/luaeval.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "ui/uiwidget.h"

using namespace assetgen;

namespace {

// An item that records the attach hooks it receives.
class HookedItem : public Item
{
public:
    // Entries stand in call order and read like "attach 7". The deferred hook has its own word, so
    // a test can tell what ran at once from what waited for the dispatcher.
    std::vector<std::string> hooks;

    void onAttachEffect(const AttachedEffectPtr& e) override { hooks.push_back("attach " + std::to_string(e->getId())); }
    void onAttachEffectDeferred(const AttachedEffectPtr& e) override
    {
        hooks.push_back("deferred " + std::to_string(e->getId()));
    }
    void onDetachEffect(const AttachedEffectPtr& e) override { hooks.push_back("detach " + std::to_string(e->getId())); }
};

class AttachableTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        load({{{DatThing{}}}}, {patterned(1)});
        registerTileLuaInterface();
        registerThingsLuaInterface();
        registerUIWidgetLuaFunctions();
        // Naming Item as the base lets scripts call the methods bound for items and their bases on
        // `owner`, although its class exists only here.
        g_lua.registerClass<HookedItem, Item>();
        g_gameConfig.reset();
        g_minimap.init();
        g_map.init();
        g_dispatcher.init();
        // Tests reckon from 1000 ms: a duration of 1000 ends at 2000.
        setMillis(1000);
        owner = std::make_shared<HookedItem>();
        // The handlers log the owner's id after the effect's, which is where the 100 in "onAttach
        // 7 100" comes from.
        owner->setId(100);
        g_lua.pushObject(owner);
        g_lua.setGlobal("owner");
        // The handlers look `events` up by name when they run, so a test can start a new log by
        // assigning a new table, even for effects made earlier.
        evalLua<bool>("events = {} return true");
    }
    void TearDown() override
    {
        owner.reset();
        // Runs what a test left queued, such as the attach events of effects it never polled for,
        // while the map and the minimap are still up.
        g_dispatcher.poll();
        g_map.terminate();
        g_minimap.terminate();
        // The clock is global, so a time fixed by a test would otherwise still hold in the next
        // one.
        g_clock.setCachedMicros(g_clock.realMicros());
        ThingTextureTest::TearDown();
    }

    static void setMillis(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }

    // An effect whose attach and detach events are logged by name.
    static AttachedEffectPtr effect(uint16_t id)
    {
        auto e = std::make_shared<AttachedEffect>();
        e->setId(id);
        // Each call points the global `e` at its new effect. After effect(5) and effect(6) it
        // names the second, so a test that wants to replace the first one's handler has to push
        // that effect again.
        g_lua.pushObject(e);
        g_lua.setGlobal("e");
        evalLua<bool>(R"(
            e.onAttach = function(self, to) events[#events + 1] = 'onAttach ' .. self:getId() .. ' ' .. to:getId() end
            e.onDetach = function(self, from) events[#events + 1] = 'onDetach ' .. self:getId() .. ' ' .. from:getId() end
            return true
        )");
        return e;
    }
    static UIWidgetPtr widget(const std::string& id)
    {
        auto w = std::make_shared<UIWidget>();
        w->setId(id);
        // The global `w` names the widget made last; a test that replaces a handler through it
        // must do so before the next widget() call.
        g_lua.pushObject(w);
        g_lua.setGlobal("w");
        evalLua<bool>(R"(
            w.onAttached = function(self, to) events[#events + 1] = 'onAttached ' .. self:getId() end
            w.onDetached = function(self, from) events[#events + 1] = 'onDetached ' .. self:getId() end
            return true
        )");
        return w;
    }
    static std::string events() { return evalLua<std::string>("return table.concat(events, ', ')"); }

    std::shared_ptr<HookedItem> owner;
};

} // namespace

TEST_F(AttachableTest, AttachRunsTheHooksAndFiresOnAttachFromTheDispatcher)
{
    // Attaching runs only the first hook at once. The deferred hook and "onAttach" both wait for
    // the poll, which is why the log is still empty after this call.
    owner->attachEffect(effect(7));
    EXPECT_EQ(owner->hooks, std::vector<std::string>{"attach 7"});
    EXPECT_EQ(events(), "");
    g_dispatcher.poll();
    EXPECT_EQ(owner->hooks, (std::vector<std::string>{"attach 7", "deferred 7"}));
    EXPECT_EQ(events(), "onAttach 7 100");
    // Detaching waits for nothing: the hook and "onDetach" have run when the call returns. The
    // second call finds no effect 7, answers false and adds nothing to either log.
    EXPECT_TRUE(owner->detachEffectById(7));
    EXPECT_FALSE(owner->detachEffectById(7));
    EXPECT_EQ(owner->hooks.back(), "detach 7");
    EXPECT_EQ(events(), "onAttach 7 100, onDetach 7 100");
}

// An effect detached before its attach event runs is told of its detachment and of nothing
// else: no deferred hook (which would apply its outfit for good) and no "onAttach".
TEST_F(AttachableTest, AnEffectDetachedBeforeItsAttachEventGetsNeitherTheHookNorOnAttach)
{
    owner->attachEffect(effect(7));
    EXPECT_TRUE(owner->detachEffectById(7));
    g_dispatcher.poll();
    EXPECT_EQ(owner->hooks, (std::vector<std::string>{"attach 7", "detach 7"}));
    EXPECT_EQ(events(), "onDetach 7 100");
}

TEST_F(AttachableTest, AnEffectWithADurationDetachesItself)
{
    const AttachedEffectPtr timed = effect(3);
    timed->setDuration(1000);
    owner->attachEffect(timed);
    // At 1999 ms the effect is 999 ms old and stays. The duration runs from attachEffect at 1000
    // and not from this first poll, which would put the end at 2999 instead of 2000.
    setMillis(1999);
    g_dispatcher.poll();
    EXPECT_EQ(owner->getAttachedEffectById(3), timed);
    setMillis(2000);
    g_dispatcher.poll();
    EXPECT_EQ(owner->getAttachedEffectById(3), nullptr);
    EXPECT_EQ(events(), "onAttach 3 100, onDetach 3 100");
}

TEST_F(AttachableTest, TheOwnerStaysHiddenUntilEveryHidingEffectIsGone)
{
    const AttachedEffectPtr first = effect(1), second = effect(2);
    first->setHideOwner(true);
    second->setHideOwner(true);
    owner->attachEffect(first);
    owner->attachEffect(second);
    owner->detachEffect(first);
    // Two effects hide the owner and one has left. A single flag cleared by the first detachment
    // would show the owner here, too early.
    EXPECT_TRUE(owner->isOwnerHidden());
    owner->detachEffect(second);
    EXPECT_FALSE(owner->isOwnerHidden());
}

// A handler that detaches its own effect again, by itself or by its id, while it is told of its
// detachment: the effect is told once, the owner's hooks run once and the owner shows again.
TEST_F(AttachableTest, AnEffectLeavingIsNotDetachedAgainByItsHandler)
{
    for(const char* again : {"from:detachEffect(self)", "from:detachEffectById(self:getId())"}) {
        evalLua<bool>("events = {} return true");
        owner->hooks.clear();
        const AttachedEffectPtr hiding = effect(5), other = effect(6);
        hiding->setHideOwner(true);
        other->setHideOwner(true);
        owner->attachEffect(hiding);
        owner->attachEffect(other);
        // `e` names effect 6 by now, the last one made, so effect 5 is put back there to receive
        // the new handler.
        g_lua.pushObject(hiding);
        g_lua.setGlobal("e");
        evalLua<bool>(std::string("e.onDetach = function(self, from) events[#events + 1] = 'told ' .. tostring(") + again +
                      ") end return true");
        // The outer call detaches the effect and answers true, while the handler's nested call,
        // made before the outer one has returned, answers false and is logged as "told false".
        EXPECT_TRUE(owner->detachEffect(hiding)) << again;
        EXPECT_EQ(events(), "told false") << again;
        EXPECT_EQ(std::ranges::count(owner->hooks, std::string("detach 5")), 1) << again;
        EXPECT_EQ(owner->getAttachedEffects(), std::vector<AttachedEffectPtr>{other}) << again;
        // Two hiding effects were attached and one left, so one remains. Had the nested call
        // counted the departure again, none would remain and the owner would show with effect 6
        // still on it.
        EXPECT_TRUE(owner->isOwnerHidden()) << again << ": the other effect still hides it";
        // Empties the owner for the next round; the argument true keeps the handlers from being
        // told.
        owner->clearAttachedEffects(true);
        EXPECT_FALSE(owner->isOwnerHidden()) << again;
    }
}

// A handler that attaches its own effect again while it is told of its detachment: the effect
// went through the owner's hooks again and stays, once, still hiding the owner; and one that
// detaches its id again takes the next effect with that id.
TEST_F(AttachableTest, WhatAnEffectsHandlerDoesToItselfAgainHolds)
{
    struct Case
    {
        const char* way;
        const char* handler;
        std::function<void(AttachableObject&, const AttachedEffectPtr&)> detach;
        // The ids still attached afterwards, in list order. An effect attached again goes to the
        // end, so 5, 6 becomes 6, 5.
        std::vector<uint16_t> left;
        bool hidden;
        bool twin; // a second effect of id 5 is attached last
    };
    // The global `again` limits this to the first detachment and is set back to nil before each
    // round.
    constexpr const char* attachAgain = "if not again then again = true from:attachEffect(self) end";
    // Effect 5 is still leaving when this looks for id 5, so the search passes over it and finds
    // the twin; the answer recorded is "true".
    constexpr const char* byIdAgain = "told[#told + 1] = tostring(from:detachEffectById(5))";
    const Case cases[] = {
        {"detachEffect, attached again", attachAgain, [](AttachableObject& o, const AttachedEffectPtr& e) { o.detachEffect(e); },
         {6, 5}, true, false},
        {"detachEffectById, attached again", attachAgain, [](AttachableObject& o, const AttachedEffectPtr&) { o.detachEffectById(5); },
         {6, 5}, true, false},
        {"clearAttachedEffects, attached again", attachAgain, [](AttachableObject& o, const AttachedEffectPtr&) { o.clearAttachedEffects(); },
         {5}, true, false},
        {"detachEffectById, the next of its id", byIdAgain,
         [](AttachableObject& o, const AttachedEffectPtr&) { o.detachEffectById(5); }, {6}, false, true},
    };
    for(const Case& row : cases) {
        evalLua<bool>("events = {} told = {} again = nil return true");
        owner->hooks.clear();
        const AttachedEffectPtr hiding = effect(5), twin = effect(5), other = effect(6);
        hiding->setHideOwner(true);
        twin->setHideOwner(true);
        owner->attachEffect(hiding);
        owner->attachEffect(other);
        if(row.twin)
            owner->attachEffect(twin);
        // Only `hiding` gets the row's handler. The twin keeps the logging one from effect(), so
        // its detachment adds nothing to `told` and the nested detaching stops there.
        g_lua.pushObject(hiding);
        g_lua.setGlobal("e");
        // kept in a global: the engine holds a script's functions weakly
        evalLua<bool>(std::string("handler = function(self, from) ") + row.handler + " end e.onDetach = handler return true");
        row.detach(*owner, hiding);
        std::vector<uint16_t> left;
        for(const AttachedEffectPtr& e : owner->getAttachedEffects())
            left.push_back(e->getId());
        EXPECT_EQ(left, row.left) << row.way;
        if(row.twin) {
            EXPECT_EQ(evalLua<std::string>("return table.concat(told, ' ')"), "true") << row.way;
            // The leaving effect and its twin share the id 5, and each goes through the hook once,
            // which makes two entries.
            EXPECT_EQ(std::ranges::count(owner->hooks, std::string("detach 5")), 2) << row.way;
        }
        EXPECT_EQ(owner->isOwnerHidden(), row.hidden) << row.way;
        owner->clearAttachedEffects(true);
        // A hiding effect counted twice while it left and came back would go unnoticed above,
        // where the owner is hidden anyway. It shows only here, with nothing attached and the
        // owner still hidden.
        EXPECT_FALSE(owner->isOwnerHidden()) << row.way << ": every hiding effect is gone";
    }
}

// One effect carried by two owners: the handler told that it leaves the first detaches it from
// the second, where it is not leaving yet, whichever way each detachment goes.
TEST_F(AttachableTest, AnEffectLeavingOneOwnerIsDetachedFromAnotherByTheHandler)
{
    struct Case
    {
        const char* way;
        std::function<void(AttachableObject&, const AttachedEffectPtr&)> detach;
        // Lua source that the handler evaluates for its answer. It names the global `other`, which
        // is set anew in each round.
        const char* second; // how the handler detaches it from the other owner
    };
    const Case cases[] = {
        {"detachEffect, then detachEffect", [](AttachableObject& o, const AttachedEffectPtr& e) { o.detachEffect(e); },
         "other:detachEffect(self)"},
        {"detachEffectById, then detachEffectById", [](AttachableObject& o, const AttachedEffectPtr&) { o.detachEffectById(5); },
         "other:detachEffectById(5)"},
        {"clearAttachedEffects, then detachEffect", [](AttachableObject& o, const AttachedEffectPtr&) { o.clearAttachedEffects(); },
         "other:detachEffect(self)"},
        {"clearTemporaryAttachedEffects, then detachEffectById",
         [](AttachableObject& o, const AttachedEffectPtr&) { o.clearTemporaryAttachedEffects(); }, "other:detachEffectById(5)"},
    };
    for(const Case& row : cases) {
        const auto other = std::make_shared<HookedItem>();
        g_lua.pushObject(other);
        g_lua.setGlobal("other");
        evalLua<bool>("events = {} told = {} return true");
        owner->hooks.clear();
        const AttachedEffectPtr shared = effect(5);
        shared->setHideOwner(true);
        owner->attachEffect(shared);
        other->attachEffect(shared);
        // kept in a global: the engine holds a script's functions weakly
        evalLua<bool>(std::string("handler = function(self, from) events[#events + 1] = from == owner and 'first' or 'second' "
                                  "if from == owner then told[#told + 1] = tostring(") +
                      row.second + ") end end e.onDetach = handler return true");
        // The handler runs for the first owner, logs "first" and detaches the effect from the
        // second. That calls the same handler with the second owner, which logs "second" and goes
        // no further, since the nested step is taken only when `from` is `owner`.
        row.detach(*owner, shared);
        // "true" shows that leaving is a matter between the effect and one owner: being on its way
        // out of the first must not make the second refuse to let it go.
        EXPECT_EQ(evalLua<std::string>("return table.concat(told, ' ')"), "true") << row.way;
        EXPECT_EQ(events(), "first, second") << row.way;
        EXPECT_TRUE(owner->getAttachedEffects().empty()) << row.way;
        EXPECT_TRUE(other->getAttachedEffects().empty()) << row.way;
        EXPECT_EQ(other->hooks.back(), "detach 5") << row.way;
        EXPECT_FALSE(owner->isOwnerHidden()) << row.way;
        EXPECT_FALSE(other->isOwnerHidden()) << row.way;
        // Runs the attach events queued by both attachments in this round while `other` still
        // exists, so that none are carried into the next round.
        g_dispatcher.poll();
    }
}

TEST_F(AttachableTest, ClearingFiresOnDetachUnlessAskedNotTo)
{
    for(const bool ignore : {true, false}) {
        evalLua<bool>("events = {} return true");
        owner->attachEffect(effect(1));
        owner->attachEffect(effect(2));
        owner->clearAttachedEffects(ignore);
        EXPECT_TRUE(owner->getAttachedEffects().empty());
        // Nothing has polled the dispatcher, so the log holds no "onAttach"; the detachments are
        // told in the order of attaching.
        EXPECT_EQ(events(), ignore ? "" : "onDetach 1 100, onDetach 2 100");
    }
}

// The clearing operations tell each leaving effect while the owner still lists it; what a handler
// attaches meanwhile stays, and a handler clearing again tells none of the leaving ones twice.
TEST_F(AttachableTest, ClearedEffectsAreToldWhileStillListed)
{
    struct Case
    {
        const char* way;
        std::function<void(AttachableObject&)> clear;
        const char* told;
        std::vector<uint16_t> left;
    };
    // In the first row all three effects are leaving. Effect 1 sees 3 listed; its handler clears
    // again, which tells nobody, and attaches 9, so effects 2 and 3 each see 4. In the second row
    // only 1 and 3 are leaving, so the handler's clearing does take effect 2, which is told while
    // 3 are listed. With 2 gone and 9 added the count is 3 again when effect 3 is told.
    const Case cases[] = {
        {"all", [](AttachableObject& o) { o.clearAttachedEffects(); }, "1 sees 3, 2 sees 4, 3 sees 4", {9}},
        // the handler's own clearing takes the permanent one, which is not leaving yet
        {"temporary", [](AttachableObject& o) { o.clearTemporaryAttachedEffects(); }, "1 sees 3, 2 sees 3, 3 sees 3", {9}},
    };
    for(const Case& row : cases) {
        evalLua<bool>("events = {} return true");
        const AttachedEffectPtr a = effect(1), b = effect(2), c = effect(3), joining = effect(9);
        b->setPermanent(true);
        for(const auto& e : {a, b, c})
            owner->attachEffect(e);
        g_lua.pushObject(joining);
        g_lua.setGlobal("joining");
        // The handler empties the global `joining` before it clears and attaches. The clearing can
        // call the same handler for another effect, which then finds nil and only logs, so 9 is
        // attached once.
        evalLua<bool>(R"(
            local function tell(self, from)
                events[#events + 1] = self:getId() .. ' sees ' .. #from:getAttachedEffects()
                local j = joining
                joining = nil
                if j then
                    from:clearAttachedEffects()
                    from:attachEffect(j)
                end
            end
            for _, effect in ipairs(owner:getAttachedEffects()) do effect.onDetach = tell end
            return true
        )");
        row.clear(*owner);
        EXPECT_EQ(events(), row.told) << row.way;
        std::vector<uint16_t> left;
        for(const AttachedEffectPtr& e : owner->getAttachedEffects())
            left.push_back(e->getId());
        EXPECT_EQ(left, row.left) << row.way;
        // Takes effect 9 off silently, so that the next row starts with an empty owner and a count
        // of 3.
        owner->clearAttachedEffects(true);
    }
}

TEST_F(AttachableTest, TemporaryEffectsGoAndPermanentOnesKeepTheirOrder)
{
    const AttachedEffectPtr a = effect(1), b = effect(2), c = effect(3), d = effect(4);
    a->setPermanent(true);
    c->setPermanent(true);
    for(const auto& e : {a, b, c, d})
        owner->attachEffect(e);
    owner->clearTemporaryAttachedEffects();
    EXPECT_EQ(owner->getAttachedEffects(), (std::vector<AttachedEffectPtr>{a, c}));
    // The two permanent effects are told nothing, and the temporary ones leave in the order they
    // were attached.
    EXPECT_EQ(events(), "onDetach 2 100, onDetach 4 100");
}

TEST_F(AttachableTest, ScriptsAttachAndQueryEffects)
{
    EXPECT_EQ(evalLua<std::string>(R"(
        local before = #owner:getAttachedEffects()
        owner:attachEffect(nil)
        local glow = AttachedEffect.create(0, 0)
        return tostring(before) .. ' ' .. tostring(glow) .. ' ' .. tostring(owner:getAttachedEffectById(5)) .. ' ' ..
               tostring(owner:detachEffect(nil))
    )"),
              "0 nil nil false");
    // The single entry comes from create(0, 0). Attaching nil and detaching nil are passed over
    // without a message.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "AttachedEffectManager::getInstance(0, 0): invalid thing with id or category."});
    EXPECT_EQ(evalLua<std::string>(R"(
        local glow = AttachedEffect.create(100, 0)
        glow:setLight({intensity = 3, color = 40})
        glow:setSpeed(2.5)
        owner:attachEffect(glow)
        owner:attachParticleEffect('no such particles')
        return string.format('%d %.2f %s %s', #owner:getAttachedEffects(), owner:getAttachedEffects()[1]:getSpeed(),
                             tostring(owner:detachParticleEffectByName('no such particles')),
                             tostring(pcall(glow.setLight, glow, {intensity = 300})))
    )"),
              "1 2.50 false true");
    // A light field keeps its low 8 bits, as byte arguments do: 300 is 44.
    ASSERT_EQ(owner->getAttachedEffects().size(), 1u);
    EXPECT_EQ(owner->getAttachedEffects()[0]->getLight().intensity, 44);
    // A light table without a colour sets it to 0: the second setLight replaces the whole light
    // and does not keep the 40 given before.
    EXPECT_EQ(owner->getAttachedEffects()[0]->getLight().color, 0);
    // Attaching particles under an unknown name leaves nothing behind, which is also why detaching
    // them by that name answered false.
    EXPECT_FALSE(owner->hasAttachedParticles());
}

TEST_F(AttachableTest, AWidgetBelongsToOneObject)
{
    const UIWidgetPtr tag = widget("tag");
    auto other = Item::create(100);
    owner->attachWidget(tag);
    other->attachWidget(tag);
    EXPECT_EQ(owner->getAttachedWidgetById("tag"), tag);
    EXPECT_TRUE(other->getAttachedWidgets().empty());
    // The refused attachment leaves the first owner's claim untouched and is reported as an error.
    EXPECT_EQ(errors(), std::vector<std::string>{"Failed to attach widget tag, this widget is already attached to map."});
    EXPECT_TRUE(g_map.isWidgetAttached(tag));
    EXPECT_FALSE(tag->isDraggable());

    EXPECT_TRUE(owner->detachWidget(tag));
    EXPECT_FALSE(owner->detachWidget(tag));
    EXPECT_TRUE(tag->isDestroyed());
    EXPECT_FALSE(g_map.isWidgetAttached(tag));
    // The refused attachment told the widget nothing, so "onAttached" stands here once. Unlike an
    // effect's "onAttach", it is logged without any poll of the dispatcher.
    EXPECT_EQ(events(), "onAttached tag, onDetached tag");
}

// A widget detached by its owner is told while the owner still lists it; a handler that detaches
// it again, by itself or by its id, gets false, and the widget is told once and leaves.
TEST_F(AttachableTest, ADetachedWidgetIsToldWhileStillListedAndOnlyOnce)
{
    for(const char* again : {"from:detachWidget(self)", "from:detachWidgetById(self:getId())"}) {
        evalLua<bool>("events = {} return true");
        const UIWidgetPtr tag = widget("tag");
        owner->attachWidget(tag);
        // The handler logs three things: how many widgets the owner lists, whether the id still
        // finds this one, and what the nested detachment answers. For a single widget that makes
        // "told 1 true, again false".
        evalLua<bool>(std::string("w.onDetached = function(self, from) events[#events + 1] = 'told ' .. #from:getAttachedWidgets()"
                                  " .. ' ' .. tostring(from:getAttachedWidgetById(self:getId()) ~= nil) .. ', again ' .. tostring(") +
                      again + ") end return true");
        EXPECT_TRUE(owner->detachWidget(tag)) << again;
        EXPECT_EQ(events(), "onAttached tag, told 1 true, again false") << again;
        EXPECT_TRUE(owner->getAttachedWidgets().empty()) << again;
        EXPECT_TRUE(tag->isDestroyed()) << again;
        EXPECT_FALSE(g_map.isWidgetAttached(tag)) << again;
    }
}

// A handler that detaches its widget's id again, while its owner still lists it, passes over it
// and takes the next widget of that id.
TEST_F(AttachableTest, DetachingTheLeavingWidgetsIdTakesTheNextOfThatId)
{
    const UIWidgetPtr first = widget("tag");
    evalLua<bool>("detached = function(self, from) local again = from:detachWidgetById(self:getId())"
                  " events[#events + 1] = 'again ' .. tostring(again) end w.onDetached = detached return true");
    const UIWidgetPtr twin = widget("tag");
    owner->attachWidget(first);
    owner->attachWidget(twin);
    EXPECT_TRUE(owner->detachWidget(first));
    // The twin's own handler logs "onDetached tag" inside the nested call, before the first
    // widget's handler gets its answer and logs "again true".
    EXPECT_EQ(events(), "onAttached tag, onAttached tag, onDetached tag, again true");
    EXPECT_TRUE(owner->getAttachedWidgets().empty());
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(twin->isDestroyed());
}

// Every way of detaching a widget with its event tells the widget before the map destroys it.
TEST_F(AttachableTest, ADetachedWidgetIsToldBeforeItIsDestroyed)
{
    const Position pos(100, 100, 7);
    const struct
    {
        const char* way;
        std::function<void(AttachableObject&, const UIWidgetPtr&)> detach;
    } cases[] = {
        {"detachWidget", [](AttachableObject& o, const UIWidgetPtr& w) { o.detachWidget(w); }},
        {"detachWidgetById", [](AttachableObject& o, const UIWidgetPtr&) { o.detachWidgetById("tag"); }},
        {"a cleaned tile", [pos](AttachableObject&, const UIWidgetPtr&) { g_map.cleanTile(pos); }},
    };
    for(const auto& row : cases) {
        evalLua<bool>("events = {} return true");
        // A tile takes the place of the fixture's owner because one of the rows goes by map
        // position; the tile is created anew in each round, since cleaning can take it off the
        // map.
        const TilePtr tile = g_map.createTile(pos);
        const UIWidgetPtr tag = widget("tag");
        tile->attachWidget(tag);
        evalLua<bool>("w.onDetached = function(self) events[#events + 1] = 'destroyed ' .. tostring(self:isDestroyed()) end "
                      "return true");
        row.detach(*tile, tag);
        // The handler reads isDestroyed() while it is being told, so "false" here and true on the
        // next line fix the order of the two steps.
        EXPECT_EQ(events(), "onAttached tag, destroyed false") << row.way;
        EXPECT_TRUE(tag->isDestroyed()) << row.way;
    }
}

TEST_F(AttachableTest, ADestroyedWidgetLeavesItsOwner)
{
    const UIWidgetPtr tag = widget("tag");
    owner->attachWidget(tag);
    // Here destruction comes first and brings the detachment with it, the reverse of detachWidget,
    // yet owner, map and handler all learn of it just the same.
    tag->destroy();
    EXPECT_TRUE(owner->getAttachedWidgets().empty());
    EXPECT_FALSE(g_map.isWidgetAttached(tag));
    EXPECT_EQ(events(), "onAttached tag, onDetached tag");
}

TEST_F(AttachableTest, ACleanedTileDetachesItsWidgetsAndIsKeptOnlyWhileItHasSome)
{
    const Position pos(100, 100, 7);
    const TilePtr tile = g_map.createTile(pos);
    const UIWidgetPtr a = widget("a"), b = widget("b");
    tile->attachWidget(a);
    tile->attachWidget(b);
    EXPECT_TRUE(tile->detachWidgetById("b"));
    EXPECT_TRUE(b->isDestroyed());
    g_map.cleanTile(pos);
    // Widget b left before the cleaning and is not told a second time; the cleaning tells only a.
    EXPECT_EQ(events(), "onAttached a, onAttached b, onDetached b, onDetached a");
    EXPECT_TRUE(a->isDestroyed());
    // The local pointer keeps the tile object alive, but with its last widget gone the map no
    // longer lists it.
    EXPECT_EQ(g_map.getTile(pos), nullptr);
}
