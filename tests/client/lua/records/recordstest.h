#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/game/item.h"
#include "client/lua/clientluatest.h"

// Records as scripts see them. `keys(t)` lists a table's keys, sorted, as one text; `pushed` is the
// last record pushed by `of`.
class RecordsTest : public ClientLuaTest
{
protected:
    void SetUp() override
    {
        ClientLuaTest::SetUp();
        run(R"(
            function keys(t)
                local list = {}
                for key in pairs(t) do list[#list + 1] = tostring(key) end
                table.sort(list)
                return table.concat(list, " ")
            end
        )");
    }
    void TearDown() override
    {
        g_game.setClientVersion(0);
        ClientLuaTest::TearDown();
    }

    // The result of a Lua expression over the pushed record, "pushed".
    template<typename T>
    std::string of(const T& record, const std::string& expression)
    {
        EXPECT_EQ(push_luavalue(record), 1);
        g_lua.setGlobal("pushed");
        return run("return " + expression);
    }

    // One row of a table of cases: what a record (or one of its nested tables) shows a script.
    struct Case
    {
        const char* name;
        std::function<int()> push;
        std::string expression; // over "pushed"
        std::string expected;
    };

    void check(const std::vector<Case>& cases)
    {
        for(const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int top = g_lua.stackSize();
            EXPECT_EQ(c.push(), 1);
            EXPECT_EQ(g_lua.stackSize(), top + 1);
            g_lua.setGlobal("pushed");
            EXPECT_EQ(run("return " + c.expression), c.expected);
        }
    }

    // A case's push of one record.
    template<typename T>
    static std::function<int()> pushing(T record)
    {
        return [record = std::move(record)] { return push_luavalue(record); };
    }
};

// An item that a script tells apart by its field "marker" (7): the engine's object itself.
inline ItemPtr markedItem()
{
    ItemPtr item = Item::create(0);
    g_lua.pushInteger(7);
    item->storeField("marker");
    return item;
}

// The keys of an outfit with every optional feature off.
inline const std::string PlainOutfitKeys = "auxType body feet head legs type";
