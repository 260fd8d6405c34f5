#pragma once

#include <string>
#include <vector>

#include "support/testworld/playersessiontest.h"

namespace testworld {

// A player session whose messages may also go in a server message of their own, for a reader
// that takes the rest of its server message (the closing ping would be taken with it).
class HuntingSessionTest : public PlayerSessionTest
{
protected:
    std::string exchangeAt(uint16_t version, const std::vector<int>& features, const std::string& bytes, bool alone = false)
    {
        if(!alone)
            return exchange(version, features, bytes);
        exchange(version, features, "");
        world.send(bytes);
        return send("");
    }

    void expectAll(const std::vector<MessageCase>& cases, bool alone = false)
    {
        for(const MessageCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(exchangeAt(c.version, c.features, c.bytes, alone), c.events);
            EXPECT_EQ(log.count("Unhandled"), 0);
            EXPECT_EQ(log.count("parse message exception"), 0);
        }
    }
};

} // namespace testworld
