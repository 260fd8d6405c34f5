#pragma once

#include <string>
#include <vector>

#include "support/testworld/playersessiontest.h"

namespace testworld {

// A player session whose cases may name versions from 1405 too: those play in the block frames
// of their own version, as such a server sends them.
class HuntingSessionTest : public PlayerSessionTest
{
protected:
    static constexpr uint16_t BlockFrameVersion = 1405;

    void startAt(uint16_t version, const std::vector<int>& features)
    {
        world.resetFraming();
        if(version < BlockFrameVersion) {
            startSession(version, features);
            return;
        }
        startBlockFrameSession(version);
        for(const int feature : features)
            g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
    }

    // The bytes in a server message of their own when `alone` (for a reader that takes the rest
    // of its server message), else together with the closing ping.
    std::string exchangeAt(uint16_t version, const std::vector<int>& features, const std::string& bytes, bool alone = false)
    {
        startAt(version, features);
        if(!alone)
            return send(bytes);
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
